// The world's modal stack: pages push and pop in order, Esc closes only the top, the world is
// held while any page is open, a followed page opens and closes with its visibility.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/control.h"
#include "world/modal_stack.h"

namespace {

using game::ModalStack;

struct Pages {
    eng::Node root{"Root"};
    std::vector<std::string> closed;
    eng::Control* page(const std::string& name) { return root.add_child<eng::Control>(name); }
    // A close that hides the page, as a panel's own close does.
    ModalStack::Close hide(eng::Control* c) {
        return [this, c] {
            closed.push_back(c->name());
            c->hide();
        };
    }
};

TEST(ModalStack, PagesStackInOrderAndEscClosesOnlyTheTop) {
    Pages p;
    ModalStack stack;
    EXPECT_FALSE(stack.held());
    EXPECT_FALSE(stack.close_top());
    eng::Control* shop = p.page("Shop");
    eng::Control* card = p.page("Card");
    eng::Control* book = p.page("Book");
    stack.follow(shop, true, p.hide(shop));
    stack.follow(card, false, p.hide(card));
    stack.follow(book, true, p.hide(book));
    ASSERT_EQ(stack.size(), 3u);
    EXPECT_EQ(stack.top(), book);
    EXPECT_EQ(stack.opaque_page(), book);

    // A page hidden from below leaves; the pages above it keep their order.
    shop->hide();
    EXPECT_EQ(stack.size(), 2u);
    EXPECT_EQ(stack.top(), book);
    EXPECT_EQ(stack.opaque_page(), book);

    // Esc closes the top only, each press one page.
    EXPECT_TRUE(stack.close_top());
    EXPECT_EQ(p.closed, std::vector<std::string>{"Book"});
    EXPECT_FALSE(book->is_visible());
    EXPECT_TRUE(card->is_visible());
    EXPECT_TRUE(stack.held());
    EXPECT_EQ(stack.top(), card);
    EXPECT_EQ(stack.opaque_page(), nullptr) << "the card leaves the world in view";

    // Shown again, a page goes back on top.
    shop->show();
    EXPECT_EQ(stack.top(), shop);
    EXPECT_TRUE(stack.close_top());
    EXPECT_TRUE(stack.close_top());
    EXPECT_EQ(p.closed, (std::vector<std::string>{"Book", "Shop", "Card"}));
    EXPECT_FALSE(stack.held());
    EXPECT_FALSE(stack.close_top());
}

TEST(ModalStack, PushedPagesAndTheirLifetimes) {
    Pages p;
    ModalStack stack;
    eng::Control* hub = p.page("Hub");
    eng::Control* card = p.page("Card");
    stack.push(hub, true, nullptr);
    stack.push(card, false, nullptr);
    // Pushed again, a page moves to the top instead of standing twice.
    stack.push(hub, true, nullptr);
    EXPECT_EQ(stack.size(), 2u);
    EXPECT_EQ(stack.top(), hub);
    EXPECT_TRUE(stack.held_besides({hub}));
    EXPECT_FALSE(stack.held_besides({hub, card}));
    // A page with no close of its own is simply taken off.
    EXPECT_TRUE(stack.close_top());
    EXPECT_EQ(stack.top(), card);
    EXPECT_TRUE(hub->is_visible());
    // A freed page drops out: the world is not held by a page that is gone.
    std::unique_ptr<eng::Node> gone = p.root.remove_child(card);
    gone.reset();
    EXPECT_FALSE(stack.held());
    EXPECT_EQ(stack.top(), nullptr);
}

TEST(ModalStack, AFollowedPageShownAtTheStartIsOpenAndTheStackMayGoFirst) {
    Pages p;
    eng::Control* warehouse = p.page("Warehouse");
    eng::Control* hidden = p.page("Hidden");
    hidden->hide();
    {
        ModalStack stack;
        stack.follow(warehouse, true, p.hide(warehouse));
        stack.follow(hidden, true, p.hide(hidden));
        EXPECT_EQ(stack.size(), 1u);
        EXPECT_EQ(stack.top(), warehouse);
    }
    // The pages outlive the stack: showing and hiding them touches nothing that is gone.
    hidden->show();
    warehouse->hide();
    EXPECT_TRUE(p.closed.empty());
}

}  // namespace
