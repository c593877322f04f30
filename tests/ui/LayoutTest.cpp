/*
 * Builds windows from markup strings and checks where the layout engine places controls. A
 * parameterised suite wraps each case body in a 400 by 300 window, shows it, and compares each
 * named control's GetPos with an expected rectangle. Separate tests cover tab pages, DPI scaling
 * and scrolling. Every test goes through UiTestWindow: construct it from markup, call CreateShown,
 * then look controls up by name through the paint manager. Each call that changes state is
 * followed by Pump, so queued work runs before positions are read.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "UiTestWindow.h"
#include "platform/ui/CContainerUI.h"
#include "platform/ui/CScrollBarUI.h"
#include "platform/ui/CTabLayoutUI.h"
#include "platform/ui/WindowApi.h"

namespace ostrel::test {
namespace {

// One expected rectangle for a named control, given in window coordinates as left, top, right,
// bottom.
struct Expect {
  const char* name;
  RECT rect;
};

// what labels failure messages and names the generated case; expected lists only the controls
// worth checking, not every control in body.
struct LayoutCase {
  const char* what;
  const char* body;  // inside <Window size="400,300">
  std::vector<Expect> expected;
};

class UiLayout : public UiTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(UiLayout, PlacesChildren) {
  const LayoutCase& c = GetParam();
  UiTestWindow w(std::string("<Window size=\"400,300\">") + c.body + "</Window>");
  // ASSERT, so a window that failed to build stops the case before FindControl is used on it.
  ASSERT_NE(w.CreateShown(), nullptr) << c.what;
  for (const Expect& e : c.expected) {
    CControlUI* control = w.GetPaintManager()->FindControl(e.name);
    // A name absent from the markup stops the case here instead of dereferencing null below.
    ASSERT_NE(control, nullptr) << c.what << ": " << e.name;
    RECT r = control->GetPos();
    // EqualRect needs all four edges to match; the message prints the actual edges, so a failure
    // shows how far off the placement was.
    EXPECT_TRUE(EqualRect(r, e.rect))
        << c.what << ": " << e.name << " at " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
}

// Worked numbers. The vertical inset leaves 10..390 by 20..280, which is 260 high; a and c take 40
// and 30, two paddings of 4 take 8, so b stretches to 182 (64..246). In the horizontal case, a's
// padding 5,6,7,8 moves it to x 5 and its bottom to 300-8, and b starts after 105 plus the right
// padding 7. Under min and max, a is capped at 50, c claims 300, and b gets the 50 left. Centring
// puts a 100-wide child at (400-100)/2. Tiles are (400-3*4)/4 = 97 wide, so t3 starts at 303 and
// t4 wraps to 30+4.
INSTANTIATE_TEST_SUITE_P(
    Cases, UiLayout,
    ::testing::Values(
        LayoutCase{"vertical: fixed, stretch, inset and child padding",
                   R"(<VerticalLayout name="root" inset="10,20,10,20" childpadding="4">
                        <Control name="a" height="40"/><Control name="b"/><Control name="c" height="30"/>
                      </VerticalLayout>)",
                   {{"root", {0, 0, 400, 300}},
                    {"a", {10, 20, 390, 60}},
                    {"b", {10, 64, 390, 246}},
                    {"c", {10, 250, 390, 280}}}},
        LayoutCase{"horizontal: padding of a child, fixed width, stretch",
                   R"(<HorizontalLayout>
                        <Control name="a" width="100" padding="5,6,7,8"/><Control name="b"/>
                      </HorizontalLayout>)",
                   {{"a", {5, 6, 105, 292}}, {"b", {112, 0, 400, 300}}}},
        LayoutCase{"min and max bound stretching children",
                   R"(<HorizontalLayout><Control name="a" maxwidth="50"/><Control name="b"/>
                      <Control name="c" minwidth="300"/></HorizontalLayout>)",
                   {{"a", {0, 0, 50, 300}}, {"b", {50, 0, 100, 300}}, {"c", {100, 0, 400, 300}}}},
        LayoutCase{"a fixed cross size and centring",
                   R"(<VerticalLayout childalign="center"><Control name="a" width="100" height="50"/>
                      </VerticalLayout>)",
                   {{"a", {150, 0, 250, 50}}}},
        LayoutCase{"float children sit at pos relative to the parent",
                   R"(<VerticalLayout><HorizontalLayout name="band" height="100" padding="0,50,0,0">
                        <Control name="f" float="true" pos="10,20,60,45"/><Control name="s"/>
                      </HorizontalLayout></VerticalLayout>)",
                   {{"band", {0, 50, 400, 150}}, {"f", {10, 70, 60, 95}}, {"s", {0, 50, 400, 150}}}},
        LayoutCase{
            "hidden children take no space",
            R"(<VerticalLayout><Control name="a" height="50" visible="false"/><Control name="b" height="50"/>
                      </VerticalLayout>)",
            {{"b", {0, 0, 400, 50}}}},
        LayoutCase{"the plain container gives the inner rectangle",
                   R"(<Container inset="8,8,8,8"><Control name="a"/><Control name="b" width="30" height="20"/>
                      </Container>)",
                   {{"a", {8, 8, 392, 292}}, {"b", {8, 8, 38, 28}}}},
        LayoutCase{"tile layout fills rows of columns",
                   R"(<TileLayout columns="4" childpadding="4"><Control name="t0" height="30"/>
                      <Control name="t1" height="30"/><Control name="t2" height="30"/><Control name="t3" height="30"/>
                      <Control name="t4" height="30"/></TileLayout>)",
                   {{"t0", {0, 0, 97, 30}}, {"t3", {303, 0, 400, 30}}, {"t4", {0, 34, 97, 64}}}}),
    [](const auto& info) { return CaseName(info.param.what); });

// Page p1 starts selected through selectedid, so p0 is hidden. Focusing p1 and then selecting page
// 2 checks that focus on a page being hidden is dropped rather than moved, with the setfocus count
// staying at the single call made here.
TEST_F(UiLayout, TabLayoutShowsOnlyTheSelectedPage) {
  UiTestWindow w(R"(<Window size="200,100"><TabLayout name="tabs" selectedid="1">
      <Control name="p0"/><Control name="p1"/><Control name="p2"/></TabLayout></Window>)");
  ASSERT_NE(w.CreateShown(), nullptr);
  auto* tabs = static_cast<CTabLayoutUI*>(w.GetPaintManager()->FindControl("tabs"));
  EXPECT_EQ(tabs->GetCurSel(), 1);
  EXPECT_FALSE(w.GetPaintManager()->FindControl("p0")->IsVisible());
  EXPECT_TRUE(w.GetPaintManager()->FindControl("p1")->IsVisible());
  w.GetPaintManager()->FindControl("p1")->SetFocus();
  ASSERT_EQ(w.GetPaintManager()->GetFocus(), w.GetPaintManager()->FindControl("p1"));
  // SelectItem reports success for a valid index; Pump lets the resulting relayout and
  // notification run before anything is checked.
  ASSERT_TRUE(tabs->SelectItem(2));
  Pump();
  EXPECT_EQ(w.GetPaintManager()->GetFocus(), nullptr);  // focus goes with the hidden page, to nobody
  EXPECT_EQ(w.Count("setfocus"), 1);
  EXPECT_TRUE(w.GetPaintManager()->FindControl("p2")->IsVisible());
  EXPECT_FALSE(w.GetPaintManager()->FindControl("p1")->IsVisible());
  // The shown page fills the whole 200 by 100 client area, as the only visible child.
  EXPECT_TRUE(EqualRect(w.GetPaintManager()->FindControl("p2")->GetPos(), RECT{0, 0, 200, 100}));
  EXPECT_EQ(w.Count("tabselect", "tabs"), 1);
  // An index past the three pages is refused and leaves the selection where it was.
  EXPECT_FALSE(tabs->SelectItem(7));
  EXPECT_EQ(tabs->GetCurSel(), 2);
}

// Raising the DPI to 144 must scale the window 1.5 times, so 200 by 100 becomes 300 by 150, along
// with the inset and the fixed height. Inset 4 becomes 6 and height 20 becomes 30, so a spans
// 6..36, and b stretches from 36 to 150-6 = 144, with both ending at 300-6 = 294.
TEST_F(UiLayout, DpiScalesSizesPaddingAndTheWindow) {
  UiTestWindow w(R"(<Window size="200,100"><VerticalLayout inset="4,4,4,4">
      <Control name="a" height="20"/><Control name="b"/></VerticalLayout></Window>)");
  ASSERT_NE(w.CreateShown(), nullptr);
  w.GetPaintManager()->SetDPI(144);
  Pump();
  RECT wr;
  GetWindowRect(w.GetHWND(), &wr);
  EXPECT_EQ(wr.right - wr.left, 300);
  EXPECT_EQ(wr.bottom - wr.top, 150);
  EXPECT_TRUE(EqualRect(w.GetPaintManager()->FindControl("a")->GetPos(), RECT{6, 6, 294, 36}));
  EXPECT_TRUE(EqualRect(w.GetPaintManager()->FindControl("b")->GetPos(), RECT{6, 36, 294, 144}));
}

// Three 60-high children in a 100-high list give 180 of content, so the scroll range is 180-100 =
// 80.
TEST_F(UiLayout, VerticalScrollBarAppearsWhenChildrenOverflowAndScrolls) {
  UiTestWindow w(R"(<Window size="100,100"><VerticalLayout name="list" vscrollbar="true">
      <Control name="a" height="60"/><Control name="b" height="60"/><Control name="c" height="60"/>
      </VerticalLayout></Window>)");
  ASSERT_NE(w.CreateShown(), nullptr);
  auto* list = static_cast<CContainerUI*>(w.GetPaintManager()->FindControl("list"));
  ASSERT_NE(list->GetVerticalScrollBar(), nullptr);
  EXPECT_TRUE(list->GetVerticalScrollBar()->IsVisible());
  EXPECT_EQ(list->GetScrollRange().cy, 80);
  // The bar takes its width from the children.
  EXPECT_EQ(w.GetPaintManager()->FindControl("a")->GetPos().right, 92);
  // One wheel notch down (delta -120) at the list's centre scrolls by 30, which moves b's top from
  // 60 to 60-30 = 30.
  Headless()->Wheel(w.GetHWND(), 50, 50, -120);
  Pump();
  EXPECT_EQ(list->GetScrollPos().cy, 30);
  EXPECT_EQ(w.GetPaintManager()->FindControl("b")->GetPos().top, 30);
  // EndDown jumps to the end of the range, 80, so c's bottom moves from 180 to 180-80 = 100, flush
  // with the list's bottom.
  list->EndDown();
  EXPECT_EQ(list->GetScrollPos().cy, 80);
  EXPECT_EQ(w.GetPaintManager()->FindControl("c")->GetPos().bottom, 100);
}

// Scrolling moves everything inside by exactly the scrolled distance, at
// every depth of nesting (columns of rows, rows of swatches), and back.
TEST_F(UiLayout, ScrollingMovesNestedLayoutsByTheScrolledDistanceOnly) {
  // columns is 240 high inside a 100-high panel, so the panel has content to scroll.
  UiTestWindow w(R"(<Window size="200,100"><VerticalLayout name="panel" vscrollbar="true">
      <HorizontalLayout name="columns" height="240" childpadding="4">
        <VerticalLayout name="left" inset="4,8,4,8" childpadding="8">
          <Control name="row1" height="28"/>
          <HorizontalLayout name="swatches" height="24" childpadding="4">
            <Control name="swatch1" width="24"/><Control name="swatch2" width="24"/></HorizontalLayout>
          <Control name="row3" height="28"/>
        </VerticalLayout>
        <VerticalLayout name="right"><Control name="row4" height="28"/></VerticalLayout>
      </HorizontalLayout></VerticalLayout></Window>)");
  ASSERT_NE(w.CreateShown(), nullptr);
  CPaintManagerUI* pm = w.GetPaintManager();
  auto* panel = static_cast<CContainerUI*>(pm->FindControl("panel"));
  const char* names[] = {"columns", "left", "row1", "swatches", "swatch1", "swatch2", "row3", "right", "row4"};
  std::vector<RECT> before;
  // Positions are captured at scroll position 0 and serve as the reference for every later check.
  for (const char* name : names) before.push_back(pm->FindControl(name)->GetPos());
  // Every control must sit at its captured rectangle moved up by dy. A nested layout that is
  // shifted twice, or not at all, shows up as a mismatch at its own depth.
  auto expectShifted = [&](int dy) {
    for (std::size_t i = 0; i < std::size(names); ++i) {
      RECT expected = before[i];
      OffsetRect(&expected, 0, -dy);
      EXPECT_TRUE(EqualRect(pm->FindControl(names[i])->GetPos(), expected))
          << names[i] << " scrolled by " << dy << ": top " << pm->FindControl(names[i])->GetPos().top
          << ", expected " << expected.top;
    }
  };
  for (int notch = 1; notch <= 3; ++notch) {
    Headless()->Wheel(w.GetHWND(), 100, 50, -120);
    Pump();
    // The expected shift is read from the panel's actual scroll position, so the check does not
    // depend on how far one notch scrolls.
    expectShifted(panel->GetScrollPos().cy);
  }
  // Without this, the loop above could pass with no scrolling at all, and the checks would prove
  // nothing.
  ASSERT_GT(panel->GetScrollPos().cy, 0);
  for (int notch = 0; notch < 3; ++notch) {
    Headless()->Wheel(w.GetHWND(), 100, 50, 120);
    Pump();
  }
  // Three notches up must undo the three notches down exactly, returning the panel to 0 and every
  // control to its captured place.
  EXPECT_EQ(panel->GetScrollPos().cy, 0);
  expectShifted(0);
}

}  // namespace
}  // namespace ostrel::test
