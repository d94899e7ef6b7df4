/*
 * Keeps open panels in a vector, oldest first, so the newest is found by walking backwards.
 * Entries hold weak references: a freed page leaves a dead entry that readers skip until the next
 * push() or pop() erases it.
 */
#include "world/modal_stack.h"

#include <algorithm>
#include <utility>

#include "engine/ui/control.h"

namespace game {

void ModalStack::push(eng::Node* page, bool opaque, Close close) {
    if (!page) return;
    // Dropping the old entry first keeps one per page and lets the new opaque flag and handler
    // replace the old ones.
    pop(page);
    pages_.push_back({eng::WeakRef<eng::Node>(page), opaque, std::move(close)});
}

void ModalStack::pop(const eng::Node* page) {
    std::erase_if(pages_, [page](const Page& p) { return !p.node || p.node.get() == page; });
}

// Pushes while the page is shown; a page already shown is open at once.
template <class P>
void follow_visibility(ModalStack& stack, P* page, bool opaque, ModalStack::Close close) {
    if (!page) return;
    // The stack is captured as a plain pointer, so the life token must be tested before it is
    // used.
    auto sync = [stack_ptr = &stack, life = std::weak_ptr<int>(stack.life_), page, opaque, close] {
        if (life.expired()) return;
        if (!page->is_visible()) stack_ptr->pop(page);
        else if (!stack_ptr->contains(page)) stack_ptr->push(page, opaque, close);
    };
    sync();
    page->visibility_changed.connect(page, sync);
}

void ModalStack::follow(eng::Control* page, bool opaque, Close close) {
    follow_visibility(*this, page, opaque, std::move(close));
}

void ModalStack::follow(eng::CanvasLayer* page, bool opaque, Close close) {
    follow_visibility(*this, page, opaque, std::move(close));
}

bool ModalStack::contains(const eng::Node* page) const {
    // Without the null test, a null page would match any entry whose node was freed.
    return page && std::any_of(pages_.begin(), pages_.end(), [page](const Page& p) { return p.node.get() == page; });
}

bool ModalStack::held_besides(std::initializer_list<const eng::Node*> pages) const {
    return std::any_of(pages_.begin(), pages_.end(), [pages](const Page& p) {
        const eng::Node* n = p.node.get();
        return n && std::find(pages.begin(), pages.end(), n) == pages.end();
    });
}

eng::Node* ModalStack::top() const {
    for (auto it = pages_.rbegin(); it != pages_.rend(); ++it)
        if (eng::Node* n = it->node.get()) return n;
    return nullptr;
}

eng::Node* ModalStack::opaque_page() const {
    for (auto it = pages_.rbegin(); it != pages_.rend(); ++it)
        if (eng::Node* n = it->node.get(); n && it->opaque) return n;
    return nullptr;
}

bool ModalStack::close_top() {
    for (auto it = pages_.rbegin(); it != pages_.rend(); ++it) {
        eng::Node* n = it->node.get();
        if (!n) continue;
        // Copied out: closing pops the page, which moves the list under the handler.
        const Close close = it->close;
        if (close) close();
        else pop(n);
        // The handler may have changed pages_ and invalidated the iterator, so the loop ends here.
        // The result is true even if the page stayed open.
        return true;
    }
    return false;
}

size_t ModalStack::size() const {
    return size_t(std::count_if(pages_.begin(), pages_.end(), [](const Page& p) { return bool(p.node); }));
}

}  // namespace game
