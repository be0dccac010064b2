#pragma once
// Which key presses move the keyboard focus from control to control, so
// that the controls that give Tab or every key a job of their own still let
// the keyboard through.
class QKeyEvent;

namespace orvik {

enum class FocusStep { None, Next, Previous };

// Tab and Shift+Tab without Ctrl or Alt, as Qt moves the focus in any window
// (Shift+Tab arrives as Backtab from the window system, as Tab with Shift
// from a synthesised press).
FocusStep TabStep(const QKeyEvent& event);

// Ctrl+Tab and Ctrl+Shift+Tab (Backtab with Ctrl, or Tab with Ctrl and
// Shift), the way out of a control whose Tab stays inside it.
FocusStep ControlTabStep(const QKeyEvent& event);

}  // namespace orvik
