// Resource and command identifiers, shared by the resource script and the code.
#pragma once

#define IDD_METER 102
#define IDI_METER 128
#define IDR_TRAY_MENU 130

#define ID_DEFAULT_ITEM 32773
#define ID_EXIT 32774
#define ID_ON_TOP 32778
#define ID_LIGHT_MODE 32779
#define ID_PRODUCT 32780
#define ID_PENDING_RENAMES 32781
#define ID_TRANSPARENCY_NONE 32783
#define ID_TRANSPARENCY_25 32784
#define ID_TRANSPARENCY_50 32785
#define ID_TRANSPARENCY_75 32786
#define ID_CLICK_THROUGH 32787
