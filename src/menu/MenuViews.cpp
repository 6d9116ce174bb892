/*
 * Turns the children of menu panels into typed references and grows the leaderboard's list on
 * demand. LeaderListView::bind() stacks the rows it finds and keeps a copy of the first as the
 * pattern; show() has reach() copy that pattern for the missing rows, then switches rows on or off
 * and sizes the content. Binding must come before a board is written into the rows, since the
 * pattern keeps whatever the first row holds then. The views refer to the nodes, which must
 * outlive them.
 */
#include "menu/MenuViews.h"

#include "platform/Node.h"
#include "platform/Widgets.h"

#include <algorithm>

namespace zv {

NamePanelView NamePanelView::bind(const PanelBinder& p) {
    return {ProfilePictures::bind(p, kPictures)};
}

ChangeOfferView ChangeOfferView::bind(const PanelBinder& p) {
    // Each label is a child of its button, so it is found through a binder for that button, not
    // the panel's.
    PanelBinder change = p.group(kChange, "change button");
    PanelBinder back = p.group(kBack, "back button");
    return {*p.at(kMessage, "message", Widget::Text).text(),
            *p.at(kChange, "change button", Widget::Button).button(),
            *change.at(kLabel, "change button label", Widget::Text).text(),
            *p.at(kBack, "back button", Widget::Button).button(),
            *back.at(kLabel, "back button label", Widget::Text).text()};
}

LeaderListView LeaderListView::bind(const PanelBinder& p, size_t most) {
    LeaderListView v{p.panel(), {}, 0, most, nullptr};
    const size_t n = p.panel().childCount();
    v.rows.reserve(n);
    for (size_t k = 0; k < n; ++k) {
        PanelBinder row = p.group(k, "leaderboard row");
        v.rows.push_back({row.panel(), *row.at(LeaderRowView::kRank, "rank", Widget::Text).text(), ProfilePictures::bind(row, LeaderRowView::kPictures),
                          *row.at(LeaderRowView::kNick, "nick", Widget::Text).text(),
                          *row.at(LeaderRowView::kScore, "score", Widget::Text).text()});
    }
    // The rows the scene holds share one box: stack them one under the other, as far apart as
    // the scene's content is tall over its rows.
    const RectSpec& c = p.panel().rect;
    // A content 120 tall with one row 100 tall gives 120, a gap of 20 between rows. With no rows
    // the height stays 0 and nothing is divided by zero.
    if (n > 0) v.rowHeight = (c.bottom - c.top) / static_cast<float>(n);
    for (size_t k = 0; k < n; ++k) {
        RectSpec& r = v.rows[k].node.rect;
        const float h = r.bottom - r.top;
        r.top = static_cast<float>(k) * v.rowHeight;
        r.bottom = r.top + h;
    }
    // Stays null when there are no rows or the first cannot be copied; reach() then fails for any
    // count above the rows at hand.
    if (n > 0) v.pattern = v.rows.front().node.copyPlain(v.rows.front().node.name());
    return v;
}

bool LeaderListView::reach(size_t count) {
    if (count > most) return false;
    if (count <= rows.size()) return true;
    if (!pattern) return false;
    // The first row's rank as the scene writes it: the rows below count on from it.
    const std::string& first = pattern->child(LeaderRowView::kRank)->text()->text();
    int rank = 0;
    // Only a rank made of digits goes to std::stoi, which throws on text that does not start with
    // a number.
    const bool numbered = !first.empty() && std::all_of(first.begin(), first.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (numbered) rank = std::stoi(first);
    const std::string& name = pattern->name();
    // Drops the digits at the end of the name: "row1" gives "row", and the copy at index 1 becomes
    // "row2". For a name of digits alone, npos + 1 wraps to 0 and the stem is empty.
    const std::string stem = name.substr(0, name.find_last_not_of("0123456789") + 1);
    // Copies are gathered here and attached only once all are made, so a failed copy leaves the
    // content and the rows unchanged.
    std::vector<std::unique_ptr<Node>> made;
    for (size_t k = rows.size(); k < count; ++k) {
        auto copy = pattern->copyPlain(stem + std::to_string(k + 1));
        if (!copy) return false;
        made.push_back(std::move(copy));
    }
    for (auto& m : made) {
        const size_t k = rows.size();
        Node& row = content.addChild(std::move(m));
        RectSpec& r = row.rect;
        const float h = r.bottom - r.top;
        r.top = static_cast<float>(k) * rowHeight;
        r.bottom = r.top + h;
        // A copy has the children of the first row, which binding checked.
        auto child = [&](size_t i) -> Node& { return *row.child(i); };
        rows.push_back({row, *child(LeaderRowView::kRank).text(),
                        ProfilePictures{child(LeaderRowView::kPictures), child(LeaderRowView::kPictures + 1),
                                        child(LeaderRowView::kPictures + 2)},
                        *child(LeaderRowView::kNick).text(), *child(LeaderRowView::kScore).text()});
        // With "1" in the pattern, the row at index 4 is ranked 5.
        if (numbered) rows.back().rank.setText(std::to_string(rank + static_cast<int>(k)));
    }
    return true;
}

void LeaderListView::show(size_t count) {
    count = std::min(count, most);
    reach(count);
    // reach() may have failed, so the count falls back to the rows that exist and the content is
    // not made taller than them.
    count = std::min(count, rows.size());
    for (size_t k = 0; k < rows.size(); ++k) rows[k].node.SetActive(k < count);
    // The list starts again from its top, as tall as its rows.
    content.rect.top = 0;
    content.rect.bottom = static_cast<float>(count) * rowHeight;
}

}  // namespace zv
