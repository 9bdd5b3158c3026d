/*
 * Builds the error panel node by node in code, so it needs no template. The root spans its parent
 * and carries the canvas; the backdrop fills the root and holds both texts.
 */
#include "ui/FatalScreen.h"

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace danmu {

eng::Node* FatalScreen::show(eng::Scene& scene, const std::string& message) {
    // Looked up before the new node exists, so the search can only meet an earlier panel, which
    // the new message replaces.
    if (eng::Node* old = scene.find("fatal")) old->destroy();
    eng::Node* root = scene.createNode("fatal");
    root->setAnchors({0, 0}, {1, 1});
    root->addComponent<eng::Canvas>();

    eng::Node* back = root->createChild("back");
    back->setAnchors({0, 0}, {1, 1});
    auto* image = back->addComponent<eng::Image>();
    // Alpha 245 of 255 lets about 4% of the picture behind show through.
    image->setColor(eng::Color::fromBytes(20, 14, 36, 245));
    image->setRaycastTarget(true);

    eng::Node* title = back->createChild("title");
    title->setAnchoredPosition({0, 140});
    title->setSizeDelta({1000, 60});
    auto* t = title->addComponent<eng::Text>();
    t->setText("游戏无法继续");
    t->setFontSize(40);
    t->setBold(true);
    t->setColor(eng::Color::fromBytes(255, 120, 160));
    t->setAlignment(eng::TextAlignment::MiddleCenter);

    eng::Node* body = back->createChild("message");
    body->setAnchoredPosition({0, -20});
    body->setSizeDelta({1000, 240});
    auto* m = body->addComponent<eng::Text>();
    // With rich text off, angle brackets in a message appear as written.
    m->setRichText(false);
    m->setText(message);
    m->setFontSize(22);
    m->setColor(eng::Color::fromBytes(235, 235, 245));
    m->setAlignment(eng::TextAlignment::MiddleCenter);
    return root;
}

}  // namespace danmu
