// A frame is drawn only when none is being drawn and the frame bitmap exists.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "render/strip_render.h"
#include "render_test_support.h"

namespace {

// Logs what the frame asks of its surface; can request a nested frame while painting.
class LoggingPainter : public StripPainter {
 public:
  std::vector<std::string> calls;
  size_t paintedOps = 0;
  // Run inside Paint, as a message handled mid-frame would.
  std::function<void()> duringPaint;

  void BeginFrame() override { calls.push_back("begin"); }
  TextMeasurer& Measurer() override { return m_measurer; }
  void Paint(const StripFrame& frame) override {
    calls.push_back("paint");
    paintedOps = frame.ops.size();
    if (duringPaint) duringPaint();
  }
  void EndFrame() override { calls.push_back("end"); }

 private:
  FixedMeasurer m_measurer;
};

FixedClock g_clock;

const std::vector<std::string> kWholeFrame{"begin", "paint", "end"};

TEST(RenderStripFrame, AFrameRequestedDuringAFrameDrawsNothing) {
  StillMeter meter(400, 132);
  StripFrame frame;
  LoggingPainter outer;
  LoggingPainter nested;
  StripFrame nestedFrame;
  bool nestedDrew = true;
  bool renderingSeen = false;
  outer.duringPaint = [&] {
    renderingSeen = meter.m_rendering;
    nestedDrew = RenderStripFrame(meter, true, nestedFrame, nested, g_clock);
  };
  EXPECT_TRUE(RenderStripFrame(meter, true, frame, outer, g_clock));
  EXPECT_TRUE(renderingSeen);
  EXPECT_FALSE(nestedDrew);
  EXPECT_TRUE(nested.calls.empty());
  EXPECT_EQ(nestedFrame.ops.size(), 0u);
  EXPECT_EQ(outer.calls, kWholeFrame);
  EXPECT_GT(outer.paintedOps, 0u);
  EXPECT_FALSE(meter.m_rendering);

  // The next request draws normally.
  LoggingPainter next;
  EXPECT_TRUE(RenderStripFrame(meter, true, frame, next, g_clock));
  EXPECT_EQ(next.calls, kWholeFrame);
}

TEST(RenderStripFrame, AFrameRequestedBeforeTheBitmapExistsDrawsNothing) {
  StillMeter meter(400, 132);
  StripFrame frame;
  LoggingPainter early;
  EXPECT_FALSE(RenderStripFrame(meter, false, frame, early, g_clock));
  EXPECT_TRUE(early.calls.empty());
  EXPECT_FALSE(meter.m_rendering);

  LoggingPainter later;
  EXPECT_TRUE(RenderStripFrame(meter, true, frame, later, g_clock));
  EXPECT_EQ(later.calls, kWholeFrame);
  EXPECT_GT(later.paintedOps, 0u);
}

}  // namespace
