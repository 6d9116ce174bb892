#include "menu/MenuViews.h"

#include "platform/Node.h"
#include "platform/Widgets.h"

#include <algorithm>

namespace zv {

NamePanelView NamePanelView::bind(const PanelBinder& p) {
    return {ProfilePictures::bind(p, kPictures)};
}

ChangeOfferView ChangeOfferView::bind(const PanelBinder& p) {
    PanelBinder change = p.group(kChange, "change button");
    PanelBinder back = p.group(kBack, "back button");
    return {*p.at(kMessage, "message", Widget::Text).text(),
            *p.at(kChange, "change button", Widget::Button).button(),
            *change.at(kLabel, "change button label", Widget::Text).text(),
            *p.at(kBack, "back button", Widget::Button).button(),
            *back.at(kLabel, "back button label", Widget::Text).text()};
}

LeaderListView LeaderListView::bind(const PanelBinder& p) {
    LeaderListView v{p.panel(), {}, 0};
    const size_t n = p.panel().childCount();
    v.rows.reserve(n);
    for (size_t k = 0; k < n; ++k) {
        PanelBinder row = p.group(k, "leaderboard row");
        v.rows.push_back({row.panel(), *row.at(LeaderRowView::kRank, "rank", Widget::Text).text(), ProfilePictures::bind(row, LeaderRowView::kPictures),
                          *row.at(LeaderRowView::kNick, "nick", Widget::Text).text(),
                          *row.at(LeaderRowView::kScore, "score", Widget::Text).text()});
    }
    // The copies of the template share one box: stack them one under the other, as far apart
    // as the scene's content is tall over its rows.
    const RectSpec& c = p.panel().rect;
    if (n > 0) v.rowHeight = (c.bottom - c.top) / static_cast<float>(n);
    for (size_t k = 0; k < n; ++k) {
        RectSpec& r = v.rows[k].node.rect;
        const float h = r.bottom - r.top;
        r.top = static_cast<float>(k) * v.rowHeight;
        r.bottom = r.top + h;
    }
    return v;
}

void LeaderListView::show(size_t count) {
    count = std::min(count, rows.size());
    for (size_t k = 0; k < rows.size(); ++k) rows[k].node.SetActive(k < count);
    // The list starts again from its top, as tall as its rows.
    content.rect.top = 0;
    content.rect.bottom = static_cast<float>(count) * rowHeight;
}

}  // namespace zv
