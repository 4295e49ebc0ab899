#include "uikit/StatusBarView.h"

#include <algorithm>

#include "coregraphics/CGContext.h"
#include "uikit/TextLayout.h"
#include "uikit/UIColor.h"
#include "uikit/UIFont.h"

VM_REGISTER_CLASS(StatusBarView, UIView) {}

StatusBarView::StatusBarView() {
    setUserInteractionEnabled(false);
}

void StatusBarView::setStyle(UIStatusBarStyle style, bool darkAppearance) {
    bool white = drawsWhite();
    style_ = style;
    dark_ = darkAppearance;
    if (drawsWhite() != white) setNeedsDisplay();
}

void StatusBarView::draw(CGContext& context, const CGRect& rect) {
    (void)rect;
    const CGRect b = bounds();
    if (b.height() <= 0 || b.width() <= 0) return;
    auto color = drawsWhite() ? UIColor::white() : UIColor::black();
    // A tall bar belongs to a screen with a notch: larger glyphs, set lower, the time centred in
    // the space left of the notch and the signal beside the battery. A short one has the time in
    // the middle and the signal at the left.
    const bool tall = b.height() > 30;
    const CGFloat fontSize = tall ? 16 : 12;
    const CGFloat mid = tall ? b.height() * 0.55 : b.height() / 2;

    TextStyle style;
    style.font = UIFont::boldSystemFont(fontSize);
    style.color = color;
    TextLayout time(NSAttributedString("9:41"), style);
    time.layOut(0, 0);
    CGFloat timeX = tall ? std::max(8.0, b.width() * 0.14 - time.size().width / 2)
                         : (b.width() - time.size().width) / 2;
    time.draw(context, {timeX, mid - time.size().height / 2});

    context.setFillColor(color->cgColor());
    // Battery: an outlined body, a nub and a charge filling most of it.
    const CGFloat batteryW = tall ? 25 : 22, batteryH = tall ? 12 : 10;
    const CGFloat right = b.width() - (tall ? b.width() * 0.07 : 6);
    CGRect body{right - batteryW - 2, mid - batteryH / 2, batteryW, batteryH};
    context.setStrokeColor(color->withAlphaComponent(0.4)->cgColor());
    context.setLineWidth(1);
    context.beginPath();
    context.addRoundedRect(body.insetBy(0.5, 0.5), 3);
    context.strokePath();
    context.beginPath();
    context.addRoundedRect({body.maxX() + 1, mid - 2, 1.5, 4}, 0.75);
    context.fillPath();
    context.beginPath();
    context.addRoundedRect(body.insetBy(2, 2), 1.5);
    context.fillPath();

    // Signal: four bars of growing height.
    const CGFloat barW = 3, gap = 1.5, tallest = tall ? 11 : 9;
    CGFloat x = tall ? body.minX() - 8 - 4 * barW - 3 * gap : 6;
    for (int i = 0; i < 4; ++i) {
        CGFloat h = tallest * (0.4 + 0.2 * i);
        context.beginPath();
        context.addRoundedRect({x, mid + tallest / 2 - h, barW, h}, 0.8);
        context.fillPath();
        x += barW + gap;
    }
}
