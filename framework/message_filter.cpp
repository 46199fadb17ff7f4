/*
 * Opens one window to one message number per call, through a filter object built on first use.
 */
#include "framework/message_filter.h"

namespace {

class SystemFilter final : public MessageFilter {
 public:
  bool AllowFromLowerLevel(HWND window, UINT message) override {
    return ::ChangeWindowMessageFilterEx(window, message, MSGFLT_ALLOW, nullptr) != FALSE;
  }
};

}  // namespace

MessageFilter& SystemMessageFilter() {
  static SystemFilter filter;
  return filter;
}
