#pragma once
// The notification-area icon's bookkeeping against a fake shell that, like the real one, holds
// each icon once: an add fails while the icon is there, a delete or modify fails while it is not,
// and a restarted shell has forgotten every icon. It logs the shell calls and the window and menu
// actions in the order they came.

#include <cstdint>
#include <optional>
#include <string>

#include "res/resource.h"
#include "tray/tray_icon_core.h"

class FakeShellTray : public TrayIconCore {
 public:
  // The shell: whether it is up to take icons, and whether it holds ours.
  bool shellUp = true;
  bool present = false;
  std::string calls;
  // The windows and the menu.
  bool hasTarget = true;
  bool menuLoads = true;
  std::string ui;

  void Create(uint32_t majorVersion) {
    if (CheckTrayAvailable(majorVersion)) AddFirstIcon();
  }
  void ChangeIcon() { ModifyIconImage(); }
  using TrayIconCore::StoreDefaultItem;

  // The shell starts again: both windows hear it, in either order.
  void RestartShell(bool hiddenWindowFirst) {
    shellUp = true;
    present = false;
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
        ok = shellUp && !present;
        if (ok) present = true;
        Log("add(" + std::to_string(flags) + ")");
        break;
      case NotifyAction::Modify:
        ok = present;
        Log("modify(" + std::to_string(flags) + ")");
        break;
      case NotifyAction::Delete:
        ok = present;
        present = false;
        Log("delete");
        break;
      case NotifyAction::SetVersion:
        ok = present;
        Log("version");
        break;
    }
    return ok;
  }
  bool HasCommandTarget() override { return hasTarget; }
  bool ShowMenu() override {
    Ui("menu");
    return menuLoads;
  }
  void BringTargetForward() override { Ui("forward"); }
  std::optional<uint32_t> MenuCommandAt(uint32_t position) override {
    Ui("load(" + std::to_string(position) + ")");
    if (!menuLoads) return std::nullopt;
    return position == 0 ? ID_PRODUCT : 0u;
  }
  void PostCommand(uint32_t command) override { Ui("post(" + std::to_string(command) + ")"); }

 private:
  void Log(const std::string& call) { calls += (calls.empty() ? "" : " ") + call; }
  void Ui(const std::string& what) { ui += (ui.empty() ? "" : " ") + what; }
};
