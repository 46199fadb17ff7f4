// The program's resources as the test executable carries them (it links the same resource object
// as vantic.exe): dialog 102, menu 130, icon 128, the version block and the manifest.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "res/resource.h"

namespace {

// The bytes of a resource of this module, empty when it is missing.
std::vector<std::uint8_t> ResourceBytes(LPCWSTR name, LPCWSTR type) {
  HRSRC info = FindResourceW(nullptr, name, type);
  if (!info) return {};
  HGLOBAL handle = LoadResource(nullptr, info);
  const auto* p = static_cast<const std::uint8_t*>(LockResource(handle));
  if (!p) return {};
  return {p, p + SizeofResource(nullptr, info)};
}

// Little-endian reader over a resource, with WORD alignment for strings as templates need it.
class Reader {
 public:
  explicit Reader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
  std::uint16_t Word() {
    std::uint16_t v = 0;
    if (pos_ + 2 <= bytes_.size()) std::memcpy(&v, &bytes_[pos_], 2);
    pos_ += 2;
    return v;
  }
  std::uint32_t Dword() {
    const std::uint32_t low = Word();
    return low | (static_cast<std::uint32_t>(Word()) << 16);
  }
  std::uint8_t Byte() { return pos_ < bytes_.size() ? bytes_[pos_++] : 0; }
  std::wstring String() {
    std::wstring s;
    for (std::uint16_t c = Word(); c != 0 && pos_ <= bytes_.size(); c = Word()) s += wchar_t(c);
    return s;
  }
  // A sz_Or_Ord field: "" for none (0x0000), "#n" for an ordinal, else the text.
  std::wstring NameOrOrdinal() {
    const std::size_t start = pos_;
    const std::uint16_t first = Word();
    if (first == 0) return L"";
    if (first == 0xFFFF) return L"#" + std::to_wstring(Word());
    pos_ = start;
    return String();
  }

 private:
  const std::vector<std::uint8_t>& bytes_;
  std::size_t pos_ = 0;
};

TEST(Resources, DialogTemplate) {
  const auto bytes = ResourceBytes(MAKEINTRESOURCEW(IDD_METER), RT_DIALOG);
  ASSERT_FALSE(bytes.empty());
  Reader r(bytes);
  EXPECT_EQ(r.Word(), 1);             // dlgVer: an extended template
  EXPECT_EQ(r.Word(), 0xFFFF);        // signature
  EXPECT_EQ(r.Dword(), 0u);           // helpID
  EXPECT_EQ(r.Dword(), 0x00000080u);  // WS_EX_TOOLWINDOW
  EXPECT_EQ(r.Dword(), 0x90000040u);  // WS_POPUP | WS_VISIBLE | DS_SETFONT
  EXPECT_EQ(r.Word(), 0);             // no controls
  const std::uint16_t x = r.Word(), y = r.Word(), cx = r.Word(), cy = r.Word();
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(cx, 488);
  EXPECT_EQ(cy, 81);
  EXPECT_EQ(r.NameOrOrdinal(), L"");  // menu
  EXPECT_EQ(r.NameOrOrdinal(), L"");  // class
  EXPECT_EQ(r.String(), L"");         // title
  EXPECT_EQ(r.Word(), 8);             // point size
  EXPECT_EQ(r.Word(), 400);           // weight
  EXPECT_EQ(r.Byte(), 0);             // not italic
  r.Byte();                           // character set: not specified
  EXPECT_EQ(r.String(), L"Segoe UI");
}

struct MenuEntry {
  UINT id;              // 0: separator or submenu
  const wchar_t* text;  // nullptr: separator
  bool submenu;
};

// Checks the items of a popup against a table: identifiers, texts, kinds, and no flags.
void ExpectMenu(HMENU menu, const std::vector<MenuEntry>& want) {
  ASSERT_EQ(GetMenuItemCount(menu), static_cast<int>(want.size()));
  for (UINT i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    wchar_t text[64] = {};
    MENUITEMINFOW mii{};
    mii.cbSize = sizeof mii;
    mii.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
    mii.dwTypeData = text;
    mii.cch = 64;
    ASSERT_TRUE(GetMenuItemInfoW(menu, i, TRUE, &mii));
    if (want[i].text) {
      EXPECT_EQ(mii.fState, 0u);  // not grayed, checked or default (Wine grays separators)
    }
    EXPECT_EQ(mii.fType, want[i].text ? UINT(MFT_STRING) : UINT(MFT_SEPARATOR));
    EXPECT_EQ(mii.hSubMenu != nullptr, want[i].submenu);
    if (!want[i].submenu) {
      EXPECT_EQ(mii.wID, want[i].id);
    }
    if (want[i].text) {
      EXPECT_STREQ(text, want[i].text);
    }
  }
}

// Walks one item list of a standard menu template; returns the flags of every item, depth first.
void ReadMenuList(Reader& r, std::vector<std::uint16_t>& flags) {
  for (std::uint16_t f = 0; !(f & MF_END) && flags.size() < 32;) {
    f = r.Word();
    if (!(f & MF_POPUP)) r.Word();  // identifier
    r.String();
    flags.push_back(f);
    if (f & MF_POPUP) ReadMenuList(r, flags);
  }
}

// No item of the template carries an option flag: only MF_POPUP and MF_END, which give structure.
TEST(Resources, TrayMenuTemplateHasNoFlags) {
  const auto bytes = ResourceBytes(MAKEINTRESOURCEW(IDR_TRAY_MENU), RT_MENU);
  ASSERT_FALSE(bytes.empty());
  Reader r(bytes);
  EXPECT_EQ(r.Word(), 0);  // version: a standard menu template
  EXPECT_EQ(r.Word(), 0);  // header size
  std::vector<std::uint16_t> flags;
  ReadMenuList(r, flags);
  EXPECT_EQ(flags.size(), 14u);  // the popup, its nine items, the four transparency items
  for (const auto f : flags) EXPECT_EQ(f & ~(MF_POPUP | MF_END), 0);
}

TEST(Resources, TrayMenu) {
  HMENU menu = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_TRAY_MENU));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(GetMenuItemCount(menu), 1);
  HMENU popup = GetSubMenu(menu, 0);
  ASSERT_NE(popup, nullptr);
  ExpectMenu(popup, {{ID_PRODUCT, L"Vantic 1.2.2", false},
                     {0, nullptr, false},
                     {ID_CLICK_THROUGH, L"Click through", false},
                     {0, L"Transparency", true},
                     {ID_ON_TOP, L"On Top", false},
                     {ID_LIGHT_MODE, L"Light Mode", false},
                     {ID_PENDING_RENAMES, L"Pending Renames", false},
                     {0, nullptr, false},
                     {ID_EXIT, L"Exit", false}});
  HMENU transparency = GetSubMenu(popup, 3);
  ASSERT_NE(transparency, nullptr);
  ExpectMenu(transparency, {{ID_TRANSPARENCY_NONE, L"None", false},
                            {ID_TRANSPARENCY_25, L"25%", false},
                            {ID_TRANSPARENCY_50, L"50%", false},
                            {ID_TRANSPARENCY_75, L"75%", false}});
  DestroyMenu(menu);
}

class IconSize : public ::testing::TestWithParam<int> {};

TEST_P(IconSize, OfferedWith32BitsPerPixel) {
  const int size = GetParam();
  auto group = ResourceBytes(MAKEINTRESOURCEW(IDI_METER), RT_GROUP_ICON);
  ASSERT_FALSE(group.empty());
  const int id = LookupIconIdFromDirectoryEx(group.data(), TRUE, size, size, LR_DEFAULTCOLOR);
  ASSERT_NE(id, 0);
  const auto image = ResourceBytes(MAKEINTRESOURCEW(id), RT_ICON);
  ASSERT_GE(image.size(), sizeof(BITMAPINFOHEADER));
  BITMAPINFOHEADER header;
  std::memcpy(&header, image.data(), sizeof header);
  EXPECT_EQ(header.biWidth, size);
  EXPECT_EQ(header.biHeight, 2 * size);  // colour and mask
  EXPECT_EQ(header.biBitCount, 32);

  // The system loads it at that size; the picture has opaque pixels and a transparent corner.
  HICON icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_METER),
                                             IMAGE_ICON, size, size, 0));
  ASSERT_NE(icon, nullptr);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  BITMAP bm{};
  GetObjectW(info.hbmColor, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, size);
  EXPECT_EQ(bm.bmHeight, size);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  DestroyIcon(icon);

  const std::uint8_t* pixels = image.data() + header.biSize;  // bottom-up BGRA rows
  const auto alpha = [&](int x, int row) { return pixels[(row * size + x) * 4 + 3]; };
  EXPECT_LT(alpha(0, 0), 32);  // rounded corner
  EXPECT_EQ(alpha(size / 2, size / 2), 255);
}

INSTANTIATE_TEST_SUITE_P(Resources, IconSize, ::testing::Values(128, 48, 32, 24, 16));

TEST(Resources, IconGroupHoldsExactlyFiveImages) {
  const auto group = ResourceBytes(MAKEINTRESOURCEW(IDI_METER), RT_GROUP_ICON);
  ASSERT_GE(group.size(), 6u);
  Reader r(group);
  r.Word();
  EXPECT_EQ(r.Word(), 1);  // icons
  EXPECT_EQ(r.Word(), 5);
}

TEST(Resources, VersionBlock) {
  wchar_t path[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
  const DWORD size = GetFileVersionInfoSizeW(path, nullptr);
  ASSERT_GT(size, 0u);
  std::vector<std::uint8_t> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(path, 0, size, block.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010002u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00020000u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010002u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0x00020000u);

  const struct {
    const wchar_t* name;
    const wchar_t* value;
  } strings[] = {{L"ProductName", L"Vantic"},
                 {L"FileVersion", L"1.2.2"},
                 {L"ProductVersion", L"1.2.2"},
                 {L"FileDescription", nullptr}};
  for (const auto& s : strings) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(s.name)));
    const std::wstring key = std::wstring(L"\\StringFileInfo\\040904b0\\") + s.name;
    wchar_t* text = nullptr;
    ASSERT_TRUE(
        VerQueryValueW(block.data(), key.c_str(), reinterpret_cast<void**>(&text), &length));
    if (s.value) {
      EXPECT_STREQ(text, s.value);
    } else {
      EXPECT_GT(std::wcslen(text), 0u);
    }
  }
}

TEST(Resources, Manifest) {
  const auto bytes = ResourceBytes(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
  ASSERT_FALSE(bytes.empty());
  const std::string xml(bytes.begin(), bytes.end());
  // Per-monitor v2, and the older per-monitor form for the systems before it.
  for (const char* request :
       {"name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
        "<requestedExecutionLevel level=\"asInvoker\"",
        "<dpiAware "
        "xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm</dpiAware>",
        "<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">"
        "PerMonitorV2</dpiAwareness>"}) {
    EXPECT_NE(xml.find(request), std::string::npos) << request;
  }
}

}  // namespace
