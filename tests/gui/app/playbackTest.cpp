#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Value_Slider.H>

#include "appFixture.h"
#include "curve.h"
#include "indicatorWindow.h"

namespace {

// Counts notifications of a property.
void countCall(SignalDispatcher*, void* counter, int) {
    ++*static_cast<int*>(counter);
}

}  // namespace

using Playback = AppFixture;

TEST_F(Playback, TwentyFourFramesPerSecondStepsFourHundredEightyTimes) {
    AppController& c = *controller;
    c.startPlayback();
    EXPECT_STREQ(c.playButton->label(), "@||");
    EXPECT_EQ(c.playButton->labelcolor(), 95u);

    float expected = 0.0f;
    const float step = 1.0f / 24.0f;
    for (int i = 0; i < 480; ++i) {
        c.tick();
        expected += step;
        ASSERT_FLOAT_EQ(c.currentTime(), expected) << "tick " << i + 1;
        ASSERT_TRUE(c.isPlaying());
    }
    EXPECT_NEAR(c.currentTime(), 19.99998665f, 1e-6f);
    c.tick();  // the 481st stops at exactly the end
    EXPECT_FALSE(c.isPlaying());
    EXPECT_EQ(c.currentTime(), 20.0f);
    EXPECT_STREQ(c.playButton->label(), "@>");
    EXPECT_EQ(c.playButton->labelcolor(), 63u);
    EXPECT_DOUBLE_EQ(c.timeSlider->value(), 20.0);
    c.tick();  // stopped: nothing moves
    EXPECT_EQ(c.currentTime(), 20.0f);
}

TEST_F(Playback, ThirtyFramesPerSecondStopsAtTheSixHundredthTick) {
    AppController& c = *controller;
    c.setFramesPerSecond(30);
    c.startPlayback();
    for (int i = 0; i < 599; ++i) c.tick();
    EXPECT_TRUE(c.isPlaying());
    EXPECT_NEAR(c.currentTime(), 19.9667053f, 1e-5f);
    c.tick();
    EXPECT_FALSE(c.isPlaying());
    EXPECT_EQ(c.currentTime(), 20.0f);
}

TEST_F(Playback, PlayAtTheEndRewindsFirstAndPlayDuringPlaybackStops) {
    AppController& c = *controller;
    c.goToEnd();
    EXPECT_EQ(c.currentTime(), 20.0f);
    find("@>")->do_callback();
    EXPECT_TRUE(c.isPlaying());
    EXPECT_EQ(c.currentTime(), 0.0f);
    c.tick();
    c.tick();
    find("@||")->do_callback();
    EXPECT_FALSE(c.isPlaying());
    EXPECT_FLOAT_EQ(c.currentTime(), 2.0f / 24.0f);

    // The slider moves the time during playback; playback goes on from there.
    c.startPlayback();
    c.timeSlider->value(10.0);
    c.timeSlider->do_callback();
    c.tick();
    EXPECT_FLOAT_EQ(c.currentTime(), 10.0f + 1.0f / 24.0f);
}

TEST_F(Playback, FiftyFramesPerSecondStepsByTwoHundredths) {
    controller->setFramesPerSecond(50);
    controller->startPlayback();
    controller->tick();
    EXPECT_FLOAT_EQ(controller->currentTime(), 0.02f);
}

TEST_F(Playback, SettingTheCurrentTimeAgainDoesNothing) {
    AppController& c = *controller;
    c.setTime(5.0f);
    int calls = 0;
    scene->arm.baseRotation.addListener(countCall, &calls);
    c.timeSlider->value(3.0);  // would be put back to 5 by a real time change
    c.setTime(5.0f);
    EXPECT_EQ(calls, 0);
    EXPECT_DOUBLE_EQ(c.timeSlider->value(), 3.0);
    c.setTime(6.0f);
    EXPECT_EQ(calls, 1);
    scene->arm.baseRotation.removeListener(countCall);
}

TEST_F(Playback, TimeOutsideTheAnimationKeepsTheEditorsTime) {
    AppController& c = *controller;
    c.setTime(4.0f);
    // A point at 0 (value 0) and 20 (value 100) on theta's curve: value = 5 * t.
    editor()->curve(27)->addControlPoint({0.0f, 0.0f});
    editor()->curve(27)->addControlPoint({20.0f, 100.0f});
    c.setTime(-1.0f);
    EXPECT_EQ(editor()->currentTime(), 4.0f);
    EXPECT_FLOAT_EQ(scene->arm.baseRotation.value(), 20.0f);  // the curve at the kept time
    EXPECT_DOUBLE_EQ(c.timeSlider->value(), -1.0);
    EXPECT_FLOAT_EQ(c.indicator->currentTime(), -1.0f);
}

TEST_F(Playback, TimeChangeSetsEveryPropertyFromItsCurve) {
    AppController& c = *controller;
    editor()->curve(28)->addControlPoint({0.0f, 20.0f});
    editor()->curve(28)->addControlPoint({10.0f, 80.0f});
    scene->pointLight.isOn.setValue(true);
    c.setTime(5.0f);
    EXPECT_FLOAT_EQ(scene->arm.lowerTilt.value(), 50.0f);
    EXPECT_FLOAT_EQ(c.indicator->currentTime(), 5.0f);
    EXPECT_DOUBLE_EQ(c.timeSlider->value(), 5.0);
    EXPECT_FLOAT_EQ(editor()->currentTime(), 5.0f);
}

TEST_F(Playback, MovieLengthMovesTheSliderAndIndicatorButNotTheTime) {
    AppController& c = *controller;
    c.setTime(15.0f);
    c.setMovieLength(10.0f);
    EXPECT_FLOAT_EQ(editor()->animationLength(), 10.0f);
    EXPECT_DOUBLE_EQ(c.timeSlider->maximum(), 10.0);
    EXPECT_FLOAT_EQ(c.indicator->rangeMaximum(), 10.0f);
    EXPECT_FLOAT_EQ(c.currentTime(), 15.0f);
    EXPECT_DOUBLE_EQ(c.timeSlider->value(), 15.0);
    c.setMovieLength(0.0f);  // ignored by the editor
    EXPECT_FLOAT_EQ(editor()->animationLength(), 10.0f);
}
