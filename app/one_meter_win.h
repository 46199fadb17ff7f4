#pragma once
// One meter per user session. The first start holds a small named memory object of the session
// ("Local\" namespace) for as long as it runs, and writes into it its process and, once its strip
// answers messages, the strip's window. A later start that finds the object asks that strip to
// open its settings menu and ends, so that two meters never overwrite each other's settings.

#include <windows.h>

class OneMeter {
 public:
  // What a start found.
  enum class Start {
    kFirst,      // no meter ran: this process is the one
    kAsked,      // the running meter answered, and opens its settings menu
    kLeftAlone,  // a meter runs but is still starting up, or did not answer in time
  };

  explicit OneMeter(const wchar_t* name);
  ~OneMeter();
  OneMeter(const OneMeter&) = delete;
  OneMeter& operator=(const OneMeter&) = delete;

  // Takes the session's meter for this process, or asks the meter that has it, waiting at most
  // `answerMs` for its answer.
  Start Claim(DWORD answerMs = 1000);
  // The strip of this process answers from now on; nothing when this process is not the meter.
  void Publish(HWND strip);
  // From the last save on, a new start runs a meter of its own instead of asking this one.
  void Release();

  // Sent by a later start to the running strip: it answers at once and opens its settings menu.
  static const UINT s_openSettings;

 private:
  struct Shared;
  const wchar_t* m_name;
  HANDLE m_mapping = nullptr;
  Shared* m_shared = nullptr;

  bool Open(bool& existed);
  void Close();
  Start Ask(DWORD answerMs);
};

// The program's one: "Local\Brisel.Vantic.Meter".
OneMeter& TheOneMeter();
