#pragma once

#include <memory>
#include <vector>

namespace vlm::appkit {

class View;

enum class LayoutAttribute { Leading, Trailing, Top, Bottom };
enum class LayoutRelation { Equal, LessThanOrEqual };

// item.attribute (relation) toItem.toAttribute + constant, between a view and its superview.
struct LayoutConstraint {
    std::weak_ptr<View> item;
    LayoutAttribute attribute;
    LayoutRelation relation;
    std::weak_ptr<View> toItem;
    LayoutAttribute toAttribute;
    double constant = 0;

    static std::shared_ptr<LayoutConstraint> make(const std::shared_ptr<View>& item, LayoutAttribute attribute,
                                                  LayoutRelation relation, const std::shared_ptr<View>& toItem,
                                                  LayoutAttribute toAttribute, double constant = 0);
    // Installs the constraints on the superview they relate their item to; its layout
    // pass then places the item.
    static void activate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);
};

}  // namespace vlm::appkit
