// Redrawing only what changed: the damaged frame must be the frame a full redraw gives, the
// damage must reach both the old and the new place of what moved, and the backend's kept frame
// must end up the same after uploading only the damage.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "TestScreens.h"
#include "backend/headless/HeadlessBackend.h"
#include "coregraphics/CGContext.h"
#include "support/AppHarness.h"
#include "uikit/UIButton.h"
#include "uikit/UIScreen.h"
#include "uikit/UIScrollView.h"
#include "uikit/ViewRenderer.h"

namespace {

// The sample screen plus what it lacks: a clipping scroller with content, a rotated badge
// standing out of its parent, a half-transparent overlay, a label whose text is taller than
// the label, and a scroll view whose content (see-through rows with text and a button, over
// the gradient) is several times its height, partly under the overlay.
struct Scene {
    std::shared_ptr<UIView> root, card, title, picture, scroller, content, badge, overlay;
    std::shared_ptr<UILabel> tall;
    std::shared_ptr<UIScrollView> list;
    std::vector<std::shared_ptr<UIView>> rows;
    std::shared_ptr<UIButton> button;

    Scene() {
        root = testscreens::sampleScreen();
        card = root->subviews()[0];
        title = card->subviews()[0];
        picture = card->subviews()[2];

        scroller = std::make_shared<UIView>(CGRect(40, 560, 200, 120));
        scroller->setClipsToBounds(true);
        scroller->setBackgroundColor(UIColor::white());
        content = std::make_shared<UIView>(CGRect(0, 0, 200, 400));
        for (int i = 0; i < 8; ++i) {
            auto row = std::make_shared<UIView>(CGRect(8, 8 + i * 50, 184, 40));
            row->setBackgroundColor(i % 2 ? UIColor::systemRed() : UIColor::systemGreen());
            row->layer().setCornerRadius(6);
            content->addSubview(row);
        }
        scroller->addSubview(content);
        root->addSubview(scroller);

        badge = std::make_shared<UIView>(CGRect(300, -20, 60, 30));
        badge->setBackgroundColor(UIColor::systemOrange());
        badge->setTransform(CGAffineTransform::makeRotation(0.3));
        card->addSubview(badge);

        overlay = std::make_shared<UIView>(CGRect(200, 700, 150, 100));
        overlay->setBackgroundColor(UIColor::black());
        overlay->setAlpha(0.4);
        root->addSubview(overlay);

        tall = std::make_shared<UILabel>(CGRect(260, 560, 100, 10));
        tall->setFont(UIFont::named("SFProRounded-Bold", 30));
        tall->setText("Tall");
        root->addSubview(tall);

        list = std::make_shared<UIScrollView>(CGRect(150, 600, 220, 200));
        list->setContentSize({220, 12 * 52 + 8});
        for (int i = 0; i < 12; ++i) {
            auto row = std::make_shared<UIView>(CGRect(8, 8 + i * 52, 204, 44));
            row->setBackgroundColor(UIColor::white()->withAlphaComponent(0.6));
            row->layer().setCornerRadius(10);
            auto text = std::make_shared<UILabel>(CGRect(12, 6, 120, 32));
            text->setFont(UIFont::named("SFProRounded-Bold", 17));
            text->setText("Row " + std::to_string(i));
            row->addSubview(text);
            list->addSubview(row);
            rows.push_back(row);
        }
        button = std::make_shared<UIButton>(UIButtonType::system);
        button->setFrame({140, 6, 56, 32});
        button->setTitle(std::string("Play"), UIControlStateNormal);
        rows[4]->addSubview(button);
        root->insertSubview(list, root->subviews().size() - 2);  // below the overlay
    }
};

bool samePixels(const CGImage& a, const CGImage& b, std::string& where) {
    if (a.width() != b.width() || a.height() != b.height()) {
        where = "sizes differ";
        return false;
    }
    for (int y = 0; y < a.height(); ++y) {
        const uint8_t* ra = a.data() + static_cast<size_t>(y) * a.bytesPerRow();
        const uint8_t* rb = b.data() + static_cast<size_t>(y) * b.bytesPerRow();
        if (std::memcmp(ra, rb, static_cast<size_t>(a.width()) * 4) == 0) continue;
        for (int x = 0; x < a.width(); ++x) {
            if (std::memcmp(ra + 4 * x, rb + 4 * x, 4) != 0) {
                where =
                    "first difference at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
                return false;
            }
        }
    }
    return true;
}

PixelRect bounding(const std::vector<PixelRect>& rects) {
    if (rects.empty()) return {};
    int x0 = rects[0].x, y0 = rects[0].y, x1 = x0 + rects[0].width, y1 = y0 + rects[0].height;
    for (const auto& r : rects) {
        x0 = std::min(x0, r.x), y0 = std::min(y0, r.y);
        x1 = std::max(x1, r.x + r.width), y1 = std::max(y1, r.y + r.height);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool covered(const std::vector<PixelRect>& damage, const CGRect& points, double scale) {
    // Every pixel of the rectangle lies in some damage rectangle (checked on a grid of 2 px).
    CGRect px{points.minX() * scale, points.minY() * scale, points.width() * scale,
              points.height() * scale};
    for (double y = std::floor(px.minY()); y < px.maxY(); y += 2) {
        for (double x = std::floor(px.minX()); x < px.maxX(); x += 2) {
            bool in = false;
            for (const auto& d : damage)
                in = in || (x >= d.x && x < d.x + d.width && y >= d.y && y < d.y + d.height);
            if (!in) return false;
        }
    }
    return true;
}

class DamageTest : public ::testing::Test {
protected:
    void SetUp() override { UIScreen::setMain(390, 844, 3); }
};

TEST_F(DamageTest, ADamagedRedrawGivesTheSamePixelsAsAFullOne) {
    auto scrollTo = [](CGFloat x, CGFloat y) {
        return [x, y](Scene& s) { s.list->setContentOffset({x, y}); };
    };
    struct Case {
        const char* what;
        std::function<void(Scene&)> change;
        // Frames drawn before the change, each after its step.
        std::vector<std::function<void(Scene&)>> before = {};
    } cases[] = {
        {"move a view",
         [](Scene& s) {
             s.picture->setCenter({100, 250});
         }},
        {"resize a view",
         [](Scene& s) {
             s.picture->setFrame({30, 200, 200, 90});
         }},
        {"rotate a view",
         [](Scene& s) { s.picture->setTransform(CGAffineTransform::makeRotation(0.5)); }},
        {"scale a container about its centre",
         [](Scene& s) { s.card->setTransform(CGAffineTransform::makeScale(0.9, 0.9)); }},
        {"move a view whose child stands out",
         [](Scene& s) {
             s.card->setCenter({200, 300});
         }},
        {"fade a view", [](Scene& s) { s.title->setAlpha(0.3); }},
        {"fade a container", [](Scene& s) { s.card->setAlpha(0.5); }},
        {"hide a view", [](Scene& s) { s.picture->setHidden(true); }},
        {"change a background",
         [](Scene& s) { s.card->setBackgroundColor(UIColor::systemGreen()); }},
        {"change a border", [](Scene& s) { s.card->layer().setBorderWidth(8); }},
        {"change a text",
         [](Scene& s) {
             std::static_pointer_cast<UILabel>(s.title)->setText("Food \xF0\x9F\x8D\x95");
         }},
        {"grow a text past its label",
         [](Scene& s) { s.tall->setFont(UIFont::named("SFProRounded-Bold", 60)); }},
        {"scroll a clipped view",
         [](Scene& s) {
             s.scroller->setBounds({0, 130, 200, 120});
         }},
        {"remove a view", [](Scene& s) { s.badge->removeFromSuperview(); }},
        {"add a view",
         [](Scene& s) {
             auto v = std::make_shared<UIView>(CGRect(10, 10, 80, 80));
             v->setBackgroundColor(UIColor::systemRed());
             v->layer().setCornerRadius(40);
             s.content->addSubview(v);
         }},
        {"bring a view to the front", [](Scene& s) { s.root->bringSubviewToFront(s.card); }},
        {"move the transparent overlay",
         [](Scene& s) {
             s.overlay->setCenter({120, 650});
         }},
        {"show a hidden view again",
         [](Scene& s) {
             s.picture->setHidden(true);
             s.picture->setCenter({60, 60});
             s.picture->setHidden(false);
         }},
        // The scroll view's content tiles: kept, drawn as they come into view, dropped where
        // the content changed; a fractional offset draws the content directly.
        {"scroll a list by a notch", scrollTo(0, 40)},
        {"scroll a list by a fraction of a point", scrollTo(0, 13.25)},
        {"pull a list past its top", scrollTo(0, -30)},
        {"scroll a list sideways and down", scrollTo(7, 25)},
        {"scroll a list further than it shows", scrollTo(0, 300)},
        {"scroll a list back up", scrollTo(0, 55), {scrollTo(0, 120), scrollTo(0, 121.5)}},
        {"change a row while scrolled",
         [](Scene& s) {
             s.rows[3]->setBackgroundColor(UIColor::systemOrange());
             std::static_pointer_cast<UILabel>(s.rows[5]->subviews()[0])->setText("Changed");
         },
         {scrollTo(0, 100)}},
        {"press a button in a scrolled list",
         [](Scene& s) { s.button->setHighlighted(true); },
         {scrollTo(0, 150)}},
        {"scroll while a row leaves and another comes",
         [](Scene& s) {
             s.list->setContentOffset({0, 80});
             s.rows[0]->removeFromSuperview();
             s.rows[11]->setCenter({110, 300});
         }},
        {"change a row out of sight, then scroll it in", scrollTo(0, 260), {[](Scene& s) {
             s.rows[6]->setBackgroundColor(UIColor::systemGreen());
         }}},
        {"move a scrolled list",
         [](Scene& s) {
             s.list->setCenter({250, 690});
         },
         {scrollTo(0, 40)}},
        {"fade a scrolled list", [](Scene& s) { s.list->setAlpha(0.5); }, {scrollTo(0, 40)}},
        // Most of the frame damaged, in one place and in two far apart.
        {"move a large view a long way",
         [](Scene& s) {
             s.card->setCenter({s.card->center().x, s.card->center().y + 150});
         }},
        // Frames that each damage most of it in turn, over different places.
        {"move a large view a long way, then back past where it was",
         [](Scene& s) {
             s.card->setCenter({s.card->center().x, s.card->center().y - 250});
         },
         {[](Scene& s) {
              s.card->setCenter({s.card->center().x, s.card->center().y + 150});
          },
          [](Scene& s) {
              s.card->setCenter({s.card->center().x + 10, s.card->center().y + 60});
          }}},
        {"change two large places at once",
         [](Scene& s) {
             s.card->setBackgroundColor(UIColor::systemOrange());
             s.list->setContentOffset({0, 40});
             s.list->setBackgroundColor(UIColor::systemRed()->withAlphaComponent(0.5));
         },
         {scrollTo(0, 40),
          [](Scene& s) {
              s.list->setContentOffset({0, 0});
          }}},
    };
    for (double scale : {1.0, 2.0}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(scale) + "x");
            Scene tracked;
            ViewRenderer damaged;
            ASSERT_TRUE(damaged.render(*tracked.root, scale));
            HeadlessBackend backend;
            const auto& img = damaged.image();
            backend.present(img->data(), img->width(), img->height(), img->bytesPerRow() / 4);
            for (const auto& step : c.before) {
                step(tracked);
                damaged.render(*tracked.root, scale);
                backend.presentDirty(img->data(), img->width(), img->height(),
                                     img->bytesPerRow() / 4, damaged.damage());
            }

            c.change(tracked);
            ASSERT_TRUE(damaged.render(*tracked.root, scale));
            EXPECT_FALSE(damaged.lastFrameWasFull());
            backend.presentDirty(img->data(), img->width(), img->height(), img->bytesPerRow() / 4,
                                 damaged.damage());

            Scene reference;
            for (const auto& step : c.before) step(reference);
            c.change(reference);
            ViewRenderer full;
            full.setDamageTracking(false);
            ASSERT_TRUE(full.render(*reference.root, scale));

            std::string where;
            EXPECT_TRUE(samePixels(*damaged.image(), *full.image(), where)) << where;
            if (!where.empty()) {
                damaged.image()->writePNG(testOutputPath("damage-damaged.png"));
                full.image()->writePNG(testOutputPath("damage-full.png"));
            }
            // The backend, given only the damage, holds the same frame.
            const auto& ref = *full.image();
            bool sameUpload =
                backend.lastFrame.size() == static_cast<size_t>(ref.width()) * ref.height() * 4;
            for (int y = 0; sameUpload && y < ref.height(); ++y) {
                sameUpload =
                    std::memcmp(backend.lastFrame.data() + static_cast<size_t>(y) * ref.width() * 4,
                                ref.data() + static_cast<size_t>(y) * ref.bytesPerRow(),
                                static_cast<size_t>(ref.width()) * 4) == 0;
            }
            EXPECT_TRUE(sameUpload);
        }
    }
}

// The clear under an opaque background picture is skipped after a frame whose damage lay
// under one; a frame whose damage does not must still be cleared where nothing is drawn, or
// what the scratch held there (a badge drawn two frames ago) shows through.
TEST_F(DamageTest, DamageBesideAnOpaqueBackdropIsStillCleared) {
    auto root = std::make_shared<UIView>(CGRect(0, 0, 200, 400));  // see-through
    auto backdrop = std::make_shared<UIView>(CGRect(0, 0, 200, 200));
    backdrop->setBackgroundColor(gradientPatternColor(backdrop->frame().size));
    auto mover = std::make_shared<UIView>(CGRect(20, 20, 30, 30));
    mover->setBackgroundColor(UIColor::systemRed());
    auto badge = std::make_shared<UIView>(CGRect(40, 300, 50, 50));
    badge->setBackgroundColor(UIColor::systemBlue());
    badge->setHidden(true);
    root->addSubview(backdrop);
    root->addSubview(mover);
    root->addSubview(badge);

    ViewRenderer damaged;
    ASSERT_TRUE(damaged.render(*root, 2));
    const std::function<void()> steps[] = {
        [&] { badge->setHidden(false); },  // drawn beside the backdrop
        [&] { mover->setCenter({120, 120}); },  // all of it under the backdrop
        [&] { badge->setHidden(true); },  // beside it again: nothing drawn there
        [&] { mover->setCenter({60, 60}); },
        [&] { mover->setCenter({100, 260}); },  // out from under it
    };
    int step = 0;
    for (const auto& change : steps) {
        SCOPED_TRACE("step " + std::to_string(++step));
        change();
        ASSERT_TRUE(damaged.render(*root, 2));
        EXPECT_FALSE(damaged.lastFrameWasFull());
        ViewRenderer full;
        full.setDamageTracking(false);
        ASSERT_TRUE(full.render(*root, 2));
        std::string where;
        EXPECT_TRUE(samePixels(*damaged.image(), *full.image(), where)) << where;
    }
}

// A background picture whose rows are each one colour (the screen's gradient) is filled in row
// by row rather than copied through Cairo: the pixels must be Cairo's, where the picture's
// own size differs from the frame's, where it repeats down a taller view, from an origin
// off the frame's, and under the clip of a damaged frame.
TEST_F(DamageTest, AGradientFilledRowByRowIsThePictureCairoCopies) {
    const CGRect place{15.5, 20, 150, 250};
    const auto gradient = gradientPatternColor({150, 100});  // made at the screen's 3x
    auto root = std::make_shared<UIView>(CGRect(0, 0, 200, 300));
    auto backdrop = std::make_shared<UIView>(place);
    backdrop->setBackgroundColor(gradient);
    auto mover = std::make_shared<UIView>(CGRect(40, 40, 30, 30));
    mover->setBackgroundColor(UIColor::systemRed());
    root->addSubview(backdrop);
    root->addSubview(mover);

    auto byCairo = [&] {
        auto image = CGImage::create(400, 600, 2);
        CGContext ctx(image);
        ctx.translateBy(place.minX(), place.minY());
        ctx.setFillColor(gradient->cgColor());
        ctx.addRect({0, 0, place.width(), place.height()});
        ctx.fillPath();
        ctx.translateBy(-place.minX(), -place.minY());
        ctx.setFillColor(UIColor::systemRed()->cgColor());
        ctx.addRect(mover->frame());
        ctx.fillPath();
        return image;
    };
    ViewRenderer r;
    ASSERT_TRUE(r.render(*root, 2));
    std::string where;
    EXPECT_TRUE(samePixels(*r.image(), *byCairo(), where)) << where;
    for (CGPoint to : {CGPoint{120, 200}, CGPoint{60, 270}}) {
        mover->setCenter(to);
        ASSERT_TRUE(r.render(*root, 2));
        EXPECT_FALSE(r.lastFrameWasFull());
        EXPECT_TRUE(samePixels(*r.image(), *byCairo(), where)) << where;
    }
}

// A backend that lends memory for the frames, with rows wider than the frame, and can take it
// back (as a window surface goes with a new window size) or have none to lend.
class LendingBackend : public HeadlessBackend {
public:
    std::shared_ptr<FrameLoan> lendFrame(int widthPx, int heightPx) override {
        if (!lending) return nullptr;
        if (loan && loan->lent && loan->widthPx == widthPx && loan->heightPx == heightPx)
            return loan;
        takeBack();
        const int stride = widthPx + 24;
        // New memory holds no frame: what is drawn whole must not depend on it.
        memory.assign(static_cast<size_t>(stride) * heightPx, 0xFF00FF00u);
        loan = std::make_shared<FrameLoan>(
            FrameLoan{reinterpret_cast<uint8_t*>(memory.data()), widthPx, heightPx, stride, true});
        return loan;
    }
    void takeBack() {
        if (loan) loan->lent = false;
        loan.reset();
    }
    bool lending = true;
    std::shared_ptr<FrameLoan> loan;
    std::vector<uint32_t> memory;
};

TEST_F(DamageTest, FramesDrawnInLentMemoryAreTheFullRedrawsPixels) {
    Scene s;
    LendingBackend lender;
    ViewRenderer damaged;
    damaged.setFrameLender(&lender);
    auto check = [&](const char* what, bool wholeFrame) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(damaged.render(*s.root, 2));
        EXPECT_EQ(damaged.lastFrameWasFull(), wholeFrame);
        const auto& img = damaged.image();
        ASSERT_TRUE(img);
        const auto* lent = reinterpret_cast<const uint8_t*>(lender.memory.data());
        EXPECT_EQ(img->data() == lent, lender.lending) << "drawn where the backend lent";
        ViewRenderer full;
        full.setDamageTracking(false);
        ASSERT_TRUE(full.render(*s.root, 2));
        std::string where;
        EXPECT_TRUE(samePixels(*img, *full.image(), where)) << where;
    };
    check("the first frame", true);
    s.list->setContentOffset({0, 40});
    check("a scroll", false);
    s.picture->setCenter({100, 250});
    check("a move", false);

    lender.takeBack();  // the window took another size: the memory and the frame in it are gone
    EXPECT_FALSE(damaged.image());
    s.title->setAlpha(0.3);
    check("the next frame, in new memory", true);
    s.list->setContentOffset({0, 90});
    check("a scroll after it", false);

    lender.lending = false;  // none to lend any more: the renderer's own memory, drawn whole
    lender.takeBack();
    s.list->setContentOffset({0, 130});
    check("a scroll without a loan", true);
}

TEST_F(DamageTest, AMovedViewDamagesItsOldAndNewPlaceAndLittleElse) {
    Scene s;
    ViewRenderer r;
    r.render(*s.root, 2);

    const CGRect before = s.picture->convert(s.picture->bounds(), s.root.get());
    s.picture->setCenter({80, 330});
    r.render(*s.root, 2);
    const CGRect after = s.picture->convert(s.picture->bounds(), s.root.get());
    EXPECT_TRUE(covered(r.damage(), before, 2));
    EXPECT_TRUE(covered(r.damage(), after, 2));
    EXPECT_FALSE(covered(r.damage(), {0, 800, 40, 40}, 2));  // far from both

    // A child standing out of its parent moves with it: its old and new place are damaged too.
    const CGRect badgeBefore = s.badge->convert(s.badge->bounds(), s.root.get());
    s.card->setCenter({s.card->center().x, s.card->center().y + 100});
    r.render(*s.root, 2);
    EXPECT_TRUE(covered(r.damage(), badgeBefore, 2));
    EXPECT_TRUE(covered(r.damage(), s.badge->convert(s.badge->bounds(), s.root.get()), 2));

    // A text change touches only its label's area: a few percent of the frame.
    std::static_pointer_cast<UILabel>(s.title)->setText("Sports");
    r.render(*s.root, 2);
    const PixelRect box = bounding(r.damage());
    const double share =
        double(box.width) * box.height / (r.image()->width() * r.image()->height());
    EXPECT_LT(share, 0.05);

    // Nothing changed: no frame; a change out of sight: no pixels.
    EXPECT_FALSE(r.render(*s.root, 2));
    s.content->subviews()[7]->setBackgroundColor(UIColor::systemBlue());  // scrolled out of view
    EXPECT_FALSE(r.render(*s.root, 2));

    // A scroll view's content is kept in tiles: a scroll by whole pixels draws only tiles that
    // come into view, and scrolling back draws none; a change below what shows draws nothing.
    s.list->setContentOffset({0, 150});  // 300 px: one row of tiles of two is new
    ASSERT_TRUE(r.render(*s.root, 2));
    EXPECT_EQ(r.keptScrollLayers(), 1u);
    EXPECT_DOUBLE_EQ(r.lastLayerRedrawShare(), 0.5);
    s.list->setContentOffset({0, 100});
    ASSERT_TRUE(r.render(*s.root, 2));
    EXPECT_EQ(r.lastLayerRedrawShare(), 0);
    s.rows[11]->setBackgroundColor(UIColor::systemBlue());
    EXPECT_FALSE(r.render(*s.root, 2));
}

}  // namespace
