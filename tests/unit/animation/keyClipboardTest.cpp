#include "animationFixture.h"
#include "keyClipboard.h"

class KeyClipboardTest : public AnimationFixture {
  protected:
    // Curves 0 and 1 of the scene with keys of their own.
    void SetUp() override {
        AnimationModel& model = animation.model();
        // Values within each curve's range: a key keeps its value as it is pasted.
        const auto [lo, hi] = model.valueRange(0);
        value = lo + 0.25f * (hi - lo);
        model.setCurveState(0, {0, {{1.0f, value}, {2.0f, hi}}, model.length(), false});
        model.setCurveState(1, {0, {{1.5f, model.valueRange(1).first}}, model.length(), false});
        animation.resetHistory();
    }
    float value = 0.0f;
    std::vector<CurvePoint> points(int c) { return animation.model().curve(c)->controlPoints(); }
};

TEST_F(KeyClipboardTest, PastedKeysKeepTheirSpacingAndThoseBeyondTheEndAreLeftOut) {
    const auto copied = copyKeys(animation.model(), {{0, 1}, {1, 0}, {0, 0}, {0, 9}, {-1, 0}});
    ASSERT_EQ(copied.size(), 3u);  // the two that name no point are skipped
    EXPECT_FLOAT_EQ(copied[0].offset, 1.0f);
    EXPECT_FLOAT_EQ(copied[1].offset, 0.5f);
    EXPECT_FLOAT_EQ(copied[2].offset, 0.0f);

    // A time between frames: the paste lands on the frame nearest to it.
    animation.setTime(6.01f);
    EXPECT_EQ(pasteKeys(animation, copied), 3);
    EXPECT_EQ(animation.lastStatus(), "Pasted 3 keys at frame 144");
    EXPECT_EQ(points(0).size(), 4u);
    EXPECT_FLOAT_EQ(points(0)[2].x, 6.0f);
    EXPECT_FLOAT_EQ(points(0)[2].y, value);
    EXPECT_FLOAT_EQ(points(0)[3].x, 7.0f);
    EXPECT_FLOAT_EQ(points(1)[1].x, 6.5f);
    EXPECT_EQ(animation.documentState().undoLabel, "Undo Paste Keys");
    ASSERT_TRUE(animation.undo());
    EXPECT_EQ(points(0).size(), 2u);

    // Half a second before the end: the key one second after the first would pass it.
    const float length = animation.model().length();
    animation.setTime(length - 0.5f);
    EXPECT_EQ(pasteKeys(animation, copied), 2);
    EXPECT_NE(animation.lastStatus().find("(1 past the end left out)"), std::string::npos)
        << animation.lastStatus();
    EXPECT_FLOAT_EQ(points(0).back().x, length - 0.5f);
}

TEST_F(KeyClipboardTest, NothingCopiedPastesNothingAndSaysSo) {
    EXPECT_EQ(pasteKeys(animation, {}), 0);
    EXPECT_EQ(animation.lastStatus(), "Nothing to paste: copy keys first (Ctrl+C)");
    EXPECT_EQ(pastePose(animation, {}), 0);
    EXPECT_FALSE(animation.history().canUndo());
}
