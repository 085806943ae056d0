// The mapping from mouse events to the curve editor's action codes.
#include <gtest/gtest.h>

#include <string>

#include "graphEditor.h"

namespace {

// Modifier sets for the table; the combined sets SHIFT_CTRL_ALT and CTRL_ALT feed the precedence
// rows, whose expected codes are those of the single winning modifier.
const Modifiers NONE{};
const Modifiers SHIFT{true, false, false};
const Modifiers CTRL{false, true, false};
const Modifiers ALT{false, false, true};
const Modifiers SHIFT_CTRL_ALT{true, true, true};
const Modifiers CTRL_ALT{false, true, true};

// Button states before and after a call, read back only through leftDown and rightDown; BOTH_DOWN
// lets a row show that one button's event leaves the other button's flag alone.
const ButtonFlags UP{false, false};
const ButtonFlags LEFT_DOWN{true, false};
const ButtonFlags RIGHT_DOWN{false, true};
const ButtonFlags BOTH_DOWN{true, true};

// One row: the toolkit's event, button and modifiers, the flags before the call, then the expected
// action code and the flags the call must leave behind.
struct EventCase {
    const char* name;
    MouseEvent event;
    int button;
    Modifiers modifiers;
    ButtonFlags before;
    int code;
    ButtonFlags after;
};

// Codes come in blocks of nine, with base 0 for no modifier, 9 for Shift, 18 for Ctrl and 27 for
// Alt; left press, drag and release sit at base + 1..3 and right at base + 7..9, so Ctrl right
// release is 18 + 9 = 27. Alt has only left rows, and Alt with the right button gives the plain
// 7..9. Code 0 marks an event that the flags or the button make meaningless.
const EventCase EVENT_CASES[] = {
    // Left button, every modifier row.
    {"left press", MouseEvent::Push, LEFT_BUTTON, NONE, UP, 1, LEFT_DOWN},
    {"left drag", MouseEvent::Drag, LEFT_BUTTON, NONE, LEFT_DOWN, 2, LEFT_DOWN},
    {"left release", MouseEvent::Release, LEFT_BUTTON, NONE, LEFT_DOWN, 3, UP},
    {"shift left press", MouseEvent::Push, LEFT_BUTTON, SHIFT, UP, 10, LEFT_DOWN},
    {"shift left drag", MouseEvent::Drag, LEFT_BUTTON, SHIFT, LEFT_DOWN, 11, LEFT_DOWN},
    {"shift left release", MouseEvent::Release, LEFT_BUTTON, SHIFT, LEFT_DOWN, 12, UP},
    {"ctrl left press", MouseEvent::Push, LEFT_BUTTON, CTRL, UP, 19, LEFT_DOWN},
    {"ctrl left drag", MouseEvent::Drag, LEFT_BUTTON, CTRL, LEFT_DOWN, 20, LEFT_DOWN},
    {"ctrl left release", MouseEvent::Release, LEFT_BUTTON, CTRL, LEFT_DOWN, 21, UP},
    {"alt left press", MouseEvent::Push, LEFT_BUTTON, ALT, UP, 28, LEFT_DOWN},
    {"alt left drag", MouseEvent::Drag, LEFT_BUTTON, ALT, LEFT_DOWN, 29, LEFT_DOWN},
    {"alt left release", MouseEvent::Release, LEFT_BUTTON, ALT, LEFT_DOWN, 30, UP},
    // Right button; Alt is not looked at.
    {"right press", MouseEvent::Push, RIGHT_BUTTON, NONE, UP, 7, RIGHT_DOWN},
    {"right drag", MouseEvent::Drag, RIGHT_BUTTON, NONE, RIGHT_DOWN, 8, RIGHT_DOWN},
    {"right release", MouseEvent::Release, RIGHT_BUTTON, NONE, RIGHT_DOWN, 9, UP},
    {"alt right press", MouseEvent::Push, RIGHT_BUTTON, ALT, UP, 7, RIGHT_DOWN},
    {"alt right drag", MouseEvent::Drag, RIGHT_BUTTON, ALT, RIGHT_DOWN, 8, RIGHT_DOWN},
    {"alt right release", MouseEvent::Release, RIGHT_BUTTON, ALT, RIGHT_DOWN, 9, UP},
    {"shift right press", MouseEvent::Push, RIGHT_BUTTON, SHIFT, UP, 16, RIGHT_DOWN},
    {"shift right drag", MouseEvent::Drag, RIGHT_BUTTON, SHIFT, RIGHT_DOWN, 17, RIGHT_DOWN},
    {"shift right release", MouseEvent::Release, RIGHT_BUTTON, SHIFT, RIGHT_DOWN, 18, UP},
    {"ctrl right press", MouseEvent::Push, RIGHT_BUTTON, CTRL, UP, 25, RIGHT_DOWN},
    {"ctrl right drag", MouseEvent::Drag, RIGHT_BUTTON, CTRL, RIGHT_DOWN, 26, RIGHT_DOWN},
    {"ctrl right release", MouseEvent::Release, RIGHT_BUTTON, CTRL, RIGHT_DOWN, 27, UP},
    // Modifier precedence: Shift, then Ctrl, then Alt.
    {"shift wins over ctrl and alt", MouseEvent::Push, LEFT_BUTTON, SHIFT_CTRL_ALT, UP, 10,
     LEFT_DOWN},
    {"ctrl wins over alt", MouseEvent::Release, LEFT_BUTTON, CTRL_ALT, LEFT_DOWN, 21, UP},
    {"ctrl alt right drag", MouseEvent::Drag, RIGHT_BUTTON, CTRL_ALT, RIGHT_DOWN, 26, RIGHT_DOWN},
    // Button flags decide what a press, release or drag is.
    {"left press while down", MouseEvent::Push, LEFT_BUTTON, NONE, LEFT_DOWN, 0, LEFT_DOWN},
    {"right press while down", MouseEvent::Push, RIGHT_BUTTON, NONE, RIGHT_DOWN, 0, RIGHT_DOWN},
    {"left release while up", MouseEvent::Release, LEFT_BUTTON, NONE, RIGHT_DOWN, 0, RIGHT_DOWN},
    {"right release while up", MouseEvent::Release, RIGHT_BUTTON, CTRL, LEFT_DOWN, 0, LEFT_DOWN},
    {"drag with no button down", MouseEvent::Drag, LEFT_BUTTON, NONE, UP, 0, UP},
    {"drag belongs to the left button first", MouseEvent::Drag, RIGHT_BUTTON, NONE, BOTH_DOWN, 2,
     BOTH_DOWN},
    {"drag reported for right while left is down", MouseEvent::Drag, RIGHT_BUTTON, SHIFT, LEFT_DOWN,
     11, LEFT_DOWN},
    {"drag reported for left while right is down", MouseEvent::Drag, LEFT_BUTTON, NONE, RIGHT_DOWN,
     8, RIGHT_DOWN},
    {"right press while left is down", MouseEvent::Push, RIGHT_BUTTON, NONE, LEFT_DOWN, 7,
     BOTH_DOWN},
    {"middle press", MouseEvent::Push, 2, NONE, UP, 0, UP},
    {"middle release", MouseEvent::Release, 2, NONE, BOTH_DOWN, 0, BOTH_DOWN},
};

}  // namespace

// Each row works on its own copy of the before flags, which the call updates in place, so no row
// inherits another's button state; the row name tags any failure.
TEST(GraphEventTable, MapsEveryEventToItsCode) {
    for (const EventCase& c : EVENT_CASES) {
        ButtonFlags buttons = c.before;
        EXPECT_EQ(mouseActionCode(c.event, c.button, c.modifiers, buttons), c.code) << c.name;
        EXPECT_EQ(buttons.leftDown, c.after.leftDown) << c.name;
        EXPECT_EQ(buttons.rightDown, c.after.rightDown) << c.name;
    }
}

// A code tells which event and button made it: the gestures of the curve editor (one undo step
// from press to release) are followed through the performed codes alone.
TEST(GraphEventTable, EveryCodeNamesItsEventAndButton) {
    for (const EventCase& c : EVENT_CASES) {
        // Rows with no action carry no event or button to recover, so they are skipped, and
        // ACTION_NONE is checked once after the loop.
        if (c.code == ACTION_NONE) continue;
        EXPECT_EQ(actionEvent(c.code), c.event) << c.name;
        // A drag belongs to the button that is down, whichever the toolkit reported.
        const int button = c.event != MouseEvent::Drag ? c.button
                           : c.before.leftDown         ? LEFT_BUTTON
                                                       : RIGHT_BUTTON;
        // For example the row 'drag reported for right while left is down' expects code 11, a
        // Shift left drag, so actionButton must give the left button although the toolkit named
        // the right.
        EXPECT_EQ(actionButton(c.code), button) << c.name;
    }
    EXPECT_EQ(actionEvent(ACTION_NONE), MouseEvent::Drag);  // begins and ends nothing
}

TEST(GraphEventTable, PressAndReleaseGoThroughTheButtonFlags) {
    // Default-constructed flags must have both buttons up: the first left press is expected to be
    // a click and the repeated press nothing; after the release, a second release and a drag both
    // give nothing.
    ButtonFlags buttons;
    EXPECT_EQ(mouseActionCode(MouseEvent::Push, LEFT_BUTTON, NONE, buttons), ACTION_CLICK);
    EXPECT_EQ(mouseActionCode(MouseEvent::Push, LEFT_BUTTON, NONE, buttons), ACTION_NONE);
    EXPECT_EQ(mouseActionCode(MouseEvent::Drag, LEFT_BUTTON, NONE, buttons), ACTION_MOVE_POINTS);
    EXPECT_EQ(mouseActionCode(MouseEvent::Release, LEFT_BUTTON, NONE, buttons),
              ACTION_LEFT_RELEASE);
    EXPECT_EQ(mouseActionCode(MouseEvent::Release, LEFT_BUTTON, NONE, buttons), ACTION_NONE);
    EXPECT_EQ(mouseActionCode(MouseEvent::Drag, LEFT_BUTTON, NONE, buttons), ACTION_NONE);
}

// The editor keeps every event's action with its pointer until the next draw: a press and a
// release handled before one redraw are both performed, in order.
TEST(GraphEventTable, ActionsWaitInOrderWithTheirPointer) {
    GraphEditor editor;
    // A drag with no button down is refused and queues nothing, so the first pending action is the
    // Shift right press.
    EXPECT_FALSE(editor.mouseEvent(MouseEvent::Drag, LEFT_BUTTON, NONE, 5, 5));
    EXPECT_TRUE(editor.mouseEvent(MouseEvent::Push, RIGHT_BUTTON, SHIFT, 100, 50));
    EXPECT_TRUE(editor.mouseEvent(MouseEvent::Drag, RIGHT_BUTTON, SHIFT, 90, 60));
    EXPECT_TRUE(editor.mouseEvent(MouseEvent::Release, RIGHT_BUTTON, SHIFT, 90, 60));
    EXPECT_EQ(editor.pendingAction(), ACTION_SHIFT_RIGHT_PRESS);

    // A zoomed view so that the pan can move.
    editor.setView(Rect2D(0.2f, 0.4f, 0.2f, 0.4f));
    // Performing the head of the queue removes it, and the next pending action is the pan made
    // from the drag to (90, 60).
    ASSERT_TRUE(editor.performPendingAction(540, 140));
    EXPECT_EQ(editor.pendingAction(), ACTION_PAN);
    ASSERT_TRUE(editor.performPendingAction(540, 140));
    // The overview is shown between the pan and the release.
    EXPECT_TRUE(editor.showOverview());
    // Moved by the drag's (-10, +10) pixels: 0.2 * 10 / 540 right, 0.2 * 10 / 140 up.
    EXPECT_NEAR(editor.view().xMin, 0.2f + 0.2f * 10 / 540, 1e-6f);
    EXPECT_NEAR(editor.view().yMin, 0.2f + 0.2f * 10 / 140, 1e-6f);
    // The release is the last queued action; once it is performed the overview is hidden and the
    // queue is empty, so a further call returns false.
    ASSERT_TRUE(editor.performPendingAction(540, 140));
    EXPECT_FALSE(editor.showOverview());
    EXPECT_FALSE(editor.performPendingAction(540, 140));
    EXPECT_FALSE(editor.hasPendingAction());
}
