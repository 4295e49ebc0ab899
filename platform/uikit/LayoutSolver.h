#pragma once
// The constraint layout pass. UIView::layoutSubviews() runs it for a view V; it places V's
// direct subviews from the active constraints that name them. V itself, and every view that is
// not a direct subview of V, is taken where it is (converted into V's coordinates), so a pass
// never moves anything but V's children; the top-down order of layoutIfNeeded() lays out a
// parent before its children.
//
// Each subview has, on each axis, four quantities: its minimum edge, maximum edge, centre and
// size. Any two of them fix the other two, and each anchor reads one of them (leading/left and
// top the minimum, trailing/right and bottom the maximum, centerX/centerY the centre,
// width/height the size). A constraint first = m × second + c is an equation between two of
// them. The pass:
//   1. solves the equalities by propagation, to a fixed point: an equation whose one side is
//      known sets the other (the second side only when m is not 0); a quantity of an axis that
//      already has two known is not set again, so of two conflicting constraints the one met
//      first wins;
//   2. gives each still open width the view's intrinsic width, then each open height the height
//      the view needs at its (now known) width (sizeThatFits), both clamped by the <= and >=
//      constraints on that size, and propagates again;
//   3. takes each remaining <= or >= constraint as an equality where its first side is still
//      open, and propagates again;
//   4. keeps, where an axis is still open, the view's current size, then its current position.
// A constraint between a subview and a view inside it is left to that subview's own pass.
// Leading and trailing are left and right (text runs left to right). Priorities are kept but
// every constraint counts as required. A view's own size never follows from its subviews.
//
// The safe area: the application tells the pass the insets of the root of a tree (the window:
// notch, status bar, home indicator); a view's safe area is the part of its bounds inside its
// superview's safe area, less any additional insets given to the view itself (a navigation
// bar over a screen's content), and its subviews inherit that.

#include <functional>

#include "coregraphics/CGGeometry.h"

class UIView;

namespace LayoutSolver {
// The pass itself (installed into UIView when the program starts).
void layoutSubviews(UIView& view);

using RootSafeAreaInsets = std::function<UIEdgeInsets(const UIView& root)>;
// Without a provider every root has no insets.
void setRootSafeAreaInsetsProvider(RootSafeAreaInsets provider);
const RootSafeAreaInsets& rootSafeAreaInsetsProvider();
// Extra insets a container gives the safe area of one view (a navigation controller keeps its
// screen's content clear of the bar): the safe area of that view and everything in it shrinks
// by them. Zero insets remove the entry.
void setAdditionalSafeAreaInsets(UIView& view, const UIEdgeInsets& insets);
// Asks for a new pass of every container whose last pass read a safe area that has changed
// since (a presented screen that has slid into its place, a rotation, a new bar). The
// application calls it when a transition ends and before each layout of the window.
void refreshSafeAreas();
// The view's safe-area insets, in its own coordinates.
UIEdgeInsets safeAreaInsets(const UIView& view);
}  // namespace LayoutSolver
