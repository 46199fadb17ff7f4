#pragma once
// The notification-area icon's bookkeeping against a fake shell that counts the icons it holds
// and, like the real one, takes each icon once: an add fails while the icon is there, a delete or
// modify fails while it is not, and a restarted shell has forgotten every icon. A busy shell may
// refuse an add, or answer it too late: the add reports failure, yet the icon is up. The retry
// timer is a delay that a test fires. It logs the shell calls and the window and menu actions in
// the order they came. A menu, while open, delivers the icon's events that its loop would dispatch.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "res/resource.h"
#include "tray/tray_icon_core.h"

class FakeShellTray : public TrayIconCore {
 public:
  // How the shell answers an add: it takes the icon, refuses it (not up yet, or busy), or puts it
  // up but answers too late, so that the add reports failure.
  enum class Answer { Takes, Refuses, TimesOut };
  // The shell: whether it is up to take icons, and how many of ours it holds.
  bool shellUp = true;
  int icons = 0;
  // Adds report failure although the shell puts the icon up.
  bool addsTimeOut = false;
  // The retry timer: armed with this delay, or not running.
  std::optional<uint32_t> retryArmed;
  std::vector<uint32_t> retryDelays;
  std::string calls;
  // The windows and the menu.
  bool hasTarget = true;
  bool menuLoads = true;
  // How a menu opened at an anchor ends, when it loads.
  MenuEnd anchoredMenuEnd = MenuEnd::Chosen;
  // Events on our icon that the first menu's loop dispatches while it is open, and their results.
  std::vector<uint32_t> duringMenu;
  std::vector<int32_t> resultsDuringMenu;
  std::string ui;

  void Create(uint32_t majorVersion) {
    if (CheckTrayAvailable(majorVersion)) AddFirstIcon();
  }
  void ChangeIcon() { ModifyIconImage(); }
  void Answers(Answer answer) {
    shellUp = answer != Answer::Refuses;
    addsTimeOut = answer == Answer::TimesOut;
  }
  using TrayIconCore::StoreDefaultItem;

  // The shell starts again, having forgotten every icon, and answers adds as told: both windows
  // hear it, in either order.
  void RestartShell(bool hiddenWindowFirst, Answer answer = Answer::Takes) {
    Answers(answer);
    icons = 0;
    if (hiddenWindowFirst) ShellRestarted();
    MeterWindowHearsRestart();
    if (!hiddenWindowFirst) ShellRestarted();
  }
  void MeterWindowHearsRestart() {
    DeleteIcon();
    RestoreIcon();
  }

 protected:
  bool ShellNotify(NotifyAction action, uint32_t flags) override {
    bool ok = false;
    switch (action) {
      case NotifyAction::Add:
        ok = shellUp && icons == 0;
        if (ok) ++icons;
        if (addsTimeOut) ok = false;
        Log("add(" + std::to_string(flags) + ")");
        break;
      case NotifyAction::Modify:
        ok = icons > 0;
        Log("modify(" + std::to_string(flags) + ")");
        break;
      case NotifyAction::Delete:
        ok = icons > 0;
        if (ok) --icons;
        Log("delete");
        break;
      case NotifyAction::SetVersion:
        ok = icons > 0;
        Log("version");
        break;
      case NotifyAction::SetFocus:
        ok = icons > 0;
        Log("focus");
        break;
    }
    return ok;
  }
  bool HasCommandTarget() override { return hasTarget; }
  bool ShowMenu() override {
    Ui("menu at pointer");
    if (menuLoads) RunMenuLoop();
    return menuLoads;
  }
  MenuEnd ShowMenuAt(TrayPoint anchor) override {
    Ui("menu at (" + std::to_string(anchor.x) + ", " + std::to_string(anchor.y) + ")");
    if (!menuLoads) return MenuEnd::NotLoaded;
    RunMenuLoop();
    return anchoredMenuEnd;
  }
  void BringTargetForward() override { Ui("forward"); }
  std::optional<uint32_t> MenuCommandAt(uint32_t position) override {
    Ui("load(" + std::to_string(position) + ")");
    if (!menuLoads) return std::nullopt;
    return position == 0 ? ID_PRODUCT : 0u;
  }
  void PostCommand(uint32_t command) override { Ui("post(" + std::to_string(command) + ")"); }
  void ScheduleRetry(uint32_t delayMs) override {
    retryArmed = delayMs;
    retryDelays.push_back(delayMs);
  }
  void StopRetry() override { retryArmed.reset(); }

 private:
  void RunMenuLoop() {
    const std::vector<uint32_t> events = std::move(duringMenu);
    duringMenu.clear();
    for (const uint32_t event : events) {
      resultsDuringMenu.push_back(HandleTrayEvent(event, IDR_TRAY_MENU, IDR_TRAY_MENU, {7, 8}));
    }
  }
  void Log(const std::string& call) { calls += (calls.empty() ? "" : " ") + call; }
  void Ui(const std::string& what) { ui += (ui.empty() ? "" : " ") + what; }
};
