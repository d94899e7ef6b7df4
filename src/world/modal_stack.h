#pragma once
// The panels open over the world, newest on top. The world is held while any is open, Esc closes
// only the top one, and an opaque page (one that covers the whole window) lets the world stand
// still under it as a kept picture.
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/core/node.h"

namespace eng {
class CanvasLayer;
class Control;
}  // namespace eng

namespace game {

class ModalStack {
  public:
    // How a page leaves when Esc asks it to (its own back step: a sub-page first, then itself).
    using Close = std::function<void()>;

    ModalStack() = default;
    ModalStack(const ModalStack&) = delete;
    ModalStack& operator=(const ModalStack&) = delete;

    // Puts the page on top (moving it there when it is already open). A freed page drops out.
    void push(eng::Node* page, bool opaque, Close close);
    // Takes the page off wherever it stands; the pages above it keep their order.
    void pop(const eng::Node* page);
    // The page is open exactly while it is shown: it pushes when shown and pops when hidden.
    void follow(eng::Control* page, bool opaque, Close close);
    void follow(eng::CanvasLayer* page, bool opaque, Close close);

    bool held() const { return top() != nullptr; }
    bool contains(const eng::Node* page) const;
    // A page other than these is open.
    bool held_besides(std::initializer_list<const eng::Node*> pages) const;
    // The newest open page, null when none is.
    eng::Node* top() const;
    // The newest open page that covers the world, null when none does.
    eng::Node* opaque_page() const;
    // Esc: closes the top page only. False when nothing was open.
    bool close_top();
    size_t size() const;

  private:
    struct Page {
        eng::WeakRef<eng::Node> node;
        bool opaque = false;
        Close close;
    };
    std::vector<Page> pages_;
    // What a followed page's handler checks first: the stack may go before its pages do.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
    template <class P>
    friend void follow_visibility(ModalStack&, P*, bool, Close);
};

}  // namespace game
