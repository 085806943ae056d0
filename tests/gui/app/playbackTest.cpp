/*
 * Checks that the window's playback controls and the animation's time drive each other: clicks on
 * the play, end and rewind buttons, and a drag of the time slider, move the time, while ticks and
 * length changes show up in the button label, the slider and the indicator. Each test works on the
 * window and animation given by AppFixture.
 */
#include <FL/Fl_Button.H>
#include <FL/Fl_Slider.H>

#include "appFixture.h"
#include "indicatorWindow.h"

// The playback rules are tested on the animation alone; here, what a user sees and does.
using Playback = AppFixture;

TEST_F(Playback, ThePlayButtonShowsAndTogglesPlaybackAndTheSliderFollowsTheTime) {
    MainWindow& w = window();
    EXPECT_STREQ(w.playButton->label(), "@>");
    EXPECT_EQ(w.playButton->labelcolor(), 63u);

    click(w.playButton);
    EXPECT_TRUE(animation().isPlaying());
    EXPECT_STREQ(w.playButton->label(), "@||");
    EXPECT_EQ(w.playButton->labelcolor(), 95u);
    animation().tick();
    animation().tick();
    // Two ticks advance two frames of 1/24 s each.
    EXPECT_FLOAT_EQ(animation().currentTime(), 2.0f / 24.0f);
    EXPECT_DOUBLE_EQ(w.timeSlider->value(), animation().currentTime());
    EXPECT_FLOAT_EQ(w.indicator->currentTime(), animation().currentTime());

    click(w.playButton);
    EXPECT_FALSE(animation().isPlaying());
    EXPECT_STREQ(w.playButton->label(), "@>");

    // The end and rewind buttons.
    click(find("@>|"));
    // The end button jumps to 20 s, the whole movie length here.
    EXPECT_EQ(animation().currentTime(), 20.0f);
    EXPECT_DOUBLE_EQ(w.timeSlider->value(), 20.0);
    click(find("@|<"));
    EXPECT_EQ(animation().currentTime(), 0.0f);
}

TEST_F(Playback, DraggingTheTimeSliderSetsTheTime) {
    MainWindow& w = window();
    Fl_Slider* s = w.timeSlider;
    const int y = s->y() + s->h() / 2;
    press(s, s->x() + s->w() / 2, y);
    // Dragging to 5 pixels short of the right end of a 20 s slider lands above 15 s.
    drag(s, s->x() + s->w() - 5, y);
    release(s, s->x() + s->w() - 5, y);
    EXPECT_GT(animation().currentTime(), 15.0f);
    EXPECT_FLOAT_EQ(animation().currentTime(), static_cast<float>(s->value()));
    EXPECT_FLOAT_EQ(w.indicator->currentTime(), animation().currentTime());
}

TEST_F(Playback, MovieLengthMovesTheSliderAndIndicatorButNotTheTime) {
    MainWindow& w = window();
    animation().setTime(15.0f);
    animation().setMovieLength(10.0f);
    EXPECT_DOUBLE_EQ(w.timeSlider->maximum(), 10.0);
    EXPECT_FLOAT_EQ(w.indicator->rangeMaximum(), 10.0f);
    // The slider keeps the time of 15 even though it now lies past its new maximum of 10.
    EXPECT_DOUBLE_EQ(w.timeSlider->value(), 15.0);
}
