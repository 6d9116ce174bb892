#include "menu/MenuViews.h"

#include "platform/Node.h"
#include "platform/Widgets.h"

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

}  // namespace zv
