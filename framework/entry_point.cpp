// The program's entry point: hands over to the one application object.
#include "framework/app.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  return RunApplication(instance);
}
