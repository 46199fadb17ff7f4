// The owner-drawn menu's measures at the five common scales, item sizes from text extents, and
// the composed drawing of an item.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "menu/menu_item_compose.h"
#include "menu/menu_measures.h"

namespace {

TEST(MenuMeasures, AtTheFiveScales) {
  struct Row {
    int32_t dpi;
    double scale;
    int32_t font, glyph, left, gap, right, inset, separator, minHeight, extra;
  };
  const Row rows[] = {
      {96, 1.00, -14, -21, 32, 8, 24, 8, 12, 30, 88},
      {110, 1.15, -16, -24, 36, 9, 27, 9, 13, 34, 99},
      {120, 1.25, -17, -25, 40, 10, 30, 10, 15, 37, 110},
      {144, 1.50, -21, -31, 48, 12, 36, 12, 18, 45, 132},
      {192, 2.00, -28, -42, 64, 16, 48, 16, 24, 60, 176},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.dpi << " DPI");
    const double scale = MenuScaleForDpi(row.dpi);
    EXPECT_DOUBLE_EQ(scale, row.scale);
    const MenuMeasures m = MenuMeasuresFor(scale);
    EXPECT_EQ(m.fontHeight, row.font);
    EXPECT_EQ(m.glyphFontHeight, row.glyph);
    EXPECT_EQ(m.leftColumn, row.left);
    EXPECT_EQ(m.textGap, row.gap);
    EXPECT_EQ(m.rightColumn, row.right);
    EXPECT_EQ(m.separatorInset, row.inset);
    EXPECT_EQ(m.separatorSize, row.separator);
    EXPECT_EQ(m.minItemHeight, row.minHeight);
    EXPECT_EQ(m.ExtraWidth(), row.extra);
    EXPECT_EQ(SeparatorItemSize(m), (PixelSize{row.separator, row.separator}));
  }
}

// Widths of 7 pixels a character; heights by text, 16 unless listed.
class FakeMeasurer : public MenuTextMeasurer {
 public:
  std::map<std::wstring, int32_t> heights;
  std::vector<std::wstring> measured;
  PixelSize Extent(std::wstring_view text) override {
    measured.emplace_back(text);
    const auto it = heights.find(std::wstring(text));
    return {static_cast<int32_t>(7 * text.size()), it == heights.end() ? 16 : it->second};
  }
};

TEST(MenuMeasures, TextItemSizes) {
  struct Row {
    int32_t dpi;
    std::wstring text;
    std::map<std::wstring, int32_t> heights;
    PixelSize size;
    std::vector<std::wstring> measured;
  };
  const Row rows[] = {
      // At 96 DPI: 30 high unless the text is more than 28, and 88 wider than the text.
      {96, L"On Top", {}, {42 + 88, 30}, {L"On Top"}},
      {96, L"On Top", {{L"On Top", 28}}, {130, 30}, {L"On Top"}},
      {96, L"On Top", {{L"On Top", 29}}, {130, 32}, {L"On Top"}},  // 31 rounded up to even
      {96, L"On Top", {{L"On Top", 32}}, {130, 34}, {L"On Top"}},
      // The minimum heights of the other scales, rounded up to even where odd.
      {110, L"Exit", {}, {28 + 99, 34}, {L"Exit"}},
      {120, L"Exit", {}, {28 + 110, 38}, {L"Exit"}},
      {144, L"Exit", {{L"Exit", 24}}, {28 + 132, 46}, {L"Exit"}},
      {192, L"Exit", {{L"Exit", 32}}, {28 + 176, 60}, {L"Exit"}},
      // An accelerator adds its width; the taller of the two counts.
      {96, L"Open\tCtrl+O", {{L"Ctrl+O", 30}}, {28 + 42 + 88, 32}, {L"Open", L"Ctrl+O"}},
      // A TAB with nothing after it: only the label counts.
      {96, L"Exit\t", {}, {28 + 88, 30}, {L"Exit"}},
      // Only the first TAB splits.
      {96, L"a\tb\tc", {}, {7 + 21 + 88, 30}, {L"a", L"b\tc"}},
      {96, L"", {}, {88, 30}, {L""}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.dpi << " DPI, " << row.measured.front().size());
    FakeMeasurer measurer;
    measurer.heights = row.heights;
    const PixelSize size =
        TextItemSize(MenuMeasuresFor(MenuScaleForDpi(row.dpi)), row.text, measurer);
    EXPECT_EQ(size, row.size);
    EXPECT_EQ(size.cy % 2, 0);
    EXPECT_EQ(measurer.measured, row.measured);
  }
}

class ComposeMenuItemTest : public testing::Test {
 protected:
  void Compose(double scale, PixelSize size, const MenuItemLook& look, std::wstring_view text) {
    m = MenuMeasuresFor(scale);
    ComposeMenuItem(m, size, look, text, ops);
  }
  std::vector<MenuOp> Ops() const { return {ops.Ops().begin(), ops.Ops().end()}; }

  MenuMeasures m;
  MenuItemOps ops;
};

bool SameRect(const PixelRect& a, const PixelRect& b) {
  return a == b;
}

TEST_F(ComposeMenuItemTest, SeparatorIsWhiteWithAnInsetEtchedLineAcrossTheMiddle) {
  for (const double scale : {1.0, 1.5}) {
    SCOPED_TRACE(scale);
    MenuItemLook look;
    look.separator = true;
    look.selected = true;
    look.drawSelection = true;
    Compose(scale, {200, 13}, look, L"");
    const std::vector<MenuOp> got = Ops();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].kind, MenuOpKind::Fill);
    EXPECT_TRUE(SameRect(got[0].rect, {0, 0, 200, 13}));
    EXPECT_EQ(got[0].colour, kMenuBackground);
    EXPECT_EQ(got[1].kind, MenuOpKind::EtchedLine);
    const int32_t inset = scale == 1.0 ? 8 : 12;
    EXPECT_TRUE(SameRect(got[1].rect, {inset, 6, 200 - 2 * inset, 0}));
  }
}

TEST_F(ComposeMenuItemTest, SelectionFillsTheWholeItemOnlyWhenItsStateIsDrawn) {
  struct Row {
    bool selected, drawSelection;
    bool filled;
  };
  for (const Row row : {Row{true, true, true}, Row{true, false, false}, Row{false, true, false}}) {
    SCOPED_TRACE(testing::Message() << row.selected << row.drawSelection);
    MenuItemLook look;
    look.selected = row.selected;
    look.drawSelection = row.drawSelection;
    Compose(1.0, {150, 30}, look, L"On Top");
    const std::vector<MenuOp> got = Ops();
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[0].colour, kMenuBackground);
    const bool selectionFill = got[1].kind == MenuOpKind::Fill;
    EXPECT_EQ(selectionFill, row.filled);
    if (selectionFill) {
      EXPECT_TRUE(SameRect(got[1].rect, {0, 0, 150, 30}));  // both columns included
      EXPECT_EQ(got[1].colour, kMenuSelected);
    }
  }
}

TEST_F(ComposeMenuItemTest, GlyphsAndTextsInTheirColumns) {
  struct Row {
    const char* name;
    double scale;
    MenuItemLook look;
    std::wstring text;
    std::vector<MenuOp> texts;  // the text operations, in order
  };
  const Rgb black = kMenuText;
  const Rgb grey = kMenuGrayedText;
  using A = MenuTextAlign;
  using F = MenuFont;
  const Row rows[] = {
      {"plain",
       1.0,
       {},
       L"Exit",
       {{MenuOpKind::Text, {40, 0, 96, 30}, black, F::Item, A::Left, L"Exit"}}},
      {"checked",
       1.0,
       {.checked = true},
       L"On Top",
       {{MenuOpKind::Text, {0, 0, 32, 30}, black, F::Check, A::Centre, kCheckGlyph},
        {MenuOpKind::Text, {40, 0, 96, 30}, black, F::Item, A::Left, L"On Top"}}},
      {"submenu",
       1.0,
       {.opensSubmenu = true},
       L"Transparency",
       {{MenuOpKind::Text, {136, 0, 24, 30}, black, F::Submenu, A::Centre, kSubmenuGlyph},
        {MenuOpKind::Text, {40, 0, 96, 30}, black, F::Item, A::Left, L"Transparency"}}},
      {"grayed and checked",
       1.0,
       {.grayed = true, .checked = true},
       L"x",
       {{MenuOpKind::Text, {0, 0, 32, 30}, grey, F::Check, A::Centre, kCheckGlyph},
        {MenuOpKind::Text, {40, 0, 96, 30}, grey, F::Item, A::Left, L"x"}}},
      {"accelerator right-aligned at W - 24",
       1.0,
       {},
       L"Open\tCtrl+O",
       {{MenuOpKind::Text, {40, 0, 96, 30}, black, F::Item, A::Left, L"Open"},
        {MenuOpKind::Text, {40, 0, 96, 30}, black, F::Item, A::Right, L"Ctrl+O"}}},
      {"default item in bold",
       1.0,
       {.isDefault = true},
       L"a\tb",
       {{MenuOpKind::Text, {40, 0, 96, 30}, black, F::Bold, A::Left, L"a"},
        {MenuOpKind::Text, {40, 0, 96, 30}, black, F::Bold, A::Right, L"b"}}},
      {"at 1.50",
       1.5,
       {.checked = true, .opensSubmenu = true},
       L"T",
       {{MenuOpKind::Text, {0, 0, 48, 30}, black, F::Check, A::Centre, kCheckGlyph},
        {MenuOpKind::Text, {124, 0, 36, 30}, black, F::Submenu, A::Centre, kSubmenuGlyph},
        {MenuOpKind::Text, {60, 0, 64, 30}, black, F::Item, A::Left, L"T"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Compose(row.scale, {160, 30}, row.look, row.text);
    std::vector<MenuOp> texts;
    for (const MenuOp& op : Ops()) {
      if (op.kind == MenuOpKind::Text) texts.push_back(op);
    }
    ASSERT_EQ(texts.size(), row.texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_TRUE(SameRect(texts[i].rect, row.texts[i].rect))
          << texts[i].rect.x << "," << texts[i].rect.y << " " << texts[i].rect.width << "x"
          << texts[i].rect.height;
      EXPECT_EQ(texts[i].colour, row.texts[i].colour);
      EXPECT_EQ(texts[i].font, row.texts[i].font);
      EXPECT_EQ(texts[i].align, row.texts[i].align);
      EXPECT_EQ(texts[i].text, row.texts[i].text);
    }
  }
}

}  // namespace
