#pragma once
// What litehtml asks of its host, answered on Cairo and Pango for the web page module: fonts from
// the bundle through the program's text code (HtmlEngine::Host), text measured and drawn by Pango,
// backgrounds, borders and list bullets drawn by Cairo, the page's title and base address, and
// link clicks handed back to the web view. One CSS pixel is one point.
//
// Implemented: text with weight, italics, underline and strike-through; solid backgrounds with
//   rounded corners; solid, dashed and dotted borders; disc, circle and square bullets; clips;
//   text-transform; the viewport for media queries; the page title; links.
// Missing: pictures (no page the game shows has one; they take no room), style sheets linked or
//   imported from elsewhere (only the page's own <style> applies), cursors.

#include <litehtml/litehtml.h>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "coregraphics/CGGeometry.h"
#include "webkit/HtmlEngine.h"

class HtmlPageContainer : public litehtml::document_container {
public:
    struct PageFont;  // what create_font hands litehtml
    // Measures with the Pango context given (a reference is taken), or with the text code's own
    // when none: a page built on another thread brings a context of its own. Drawing is always
    // done with the text code's context, on the main thread.
    HtmlPageContainer(const HtmlEngine::Host& host, struct _PangoContext* measuring);
    ~HtmlPageContainer();
    HtmlPageContainer(const HtmlPageContainer&) = delete;
    HtmlPageContainer& operator=(const HtmlPageContainer&) = delete;

    // The visible part of the page, for media queries and fixed boxes.
    void setViewport(CGSize size) { viewport_ = size; }
    // The page's <title>, as litehtml found it.
    const std::string& caption() const { return caption_; }
    // The <base href> of the page, or empty.
    const std::string& baseUrl() const { return baseUrl_; }
    // Called when a link of the page is clicked, with its href as written.
    std::function<void(const std::string& href)> onLinkClicked;

    // ---- litehtml::document_container -------------------------------------------------------
    litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                   litehtml::font_style italic, unsigned int decoration,
                                   litehtml::font_metrics* fm) override;
    void delete_font(litehtml::uint_ptr hFont) override;
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) override;
    void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                   litehtml::web_color color, const litehtml::position& pos) override;
    int pt_to_px(int pt) const override;
    int get_default_font_size() const override;
    const litehtml::tchar_t* get_default_font_name() const override;
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                    bool redraw_on_ready) override;
    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                        litehtml::size& sz) override;
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                      const litehtml::position& draw_pos, bool root) override;
    void set_caption(const litehtml::tchar_t* caption) override;
    void set_base_url(const litehtml::tchar_t* base_url) override;
    void link(const std::shared_ptr<litehtml::document>& doc,
              const litehtml::element::ptr& el) override;
    void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr& el) override;
    void set_cursor(const litehtml::tchar_t* cursor) override;
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
    void import_css(litehtml::tstring& text, const litehtml::tstring& url,
                    litehtml::tstring& baseurl) override;
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& bdr_radius,
                  bool valid_x, bool valid_y) override;
    void del_clip() override;
    void get_client_rect(litehtml::position& client) const override;
    std::shared_ptr<litehtml::element> create_element(
        const litehtml::tchar_t* tag_name, const litehtml::string_map& attributes,
        const std::shared_ptr<litehtml::document>& doc) override;
    void get_media_features(litehtml::media_features& media) const override;
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;

private:
    struct Clip {
        litehtml::position box;
        litehtml::border_radiuses radius;
    };
    void applyClips(struct _cairo* cr) const;
    struct _PangoLayout* shape(const PageFont& font, const char* text);

    const HtmlEngine::Host& host_;
    CGSize viewport_;
    std::string caption_;
    std::string baseUrl_;
    std::vector<Clip> clips_;
    struct _PangoContext* measuring_ = nullptr;
    struct _PangoLayout* measure_ = nullptr;  // one layout for every width asked for
    // Words once shaped, by font and text: a scrolling frame draws the same words again.
    std::unordered_map<std::string, struct _PangoLayout*> shaped_;
    // Widths of words once measured, by font and text: pages say the same words many times.
    std::unordered_map<std::string, int> widths_;
};
