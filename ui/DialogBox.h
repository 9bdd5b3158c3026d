#pragma once
#include <functional>
#include <string>
#include <vector>

namespace eng {
class Node;
}

namespace danmu {

class GameData;

// The modal dialog: the template "dialog" with a text and one, two or three answer buttons.
class DialogBox {
public:
    // Open the dialog under parent with the text des; a press on answer i calls callback[i]
    // and then destroys the dialog (even when the answer throws). Refuses (throws) no parent,
    // an answer count other than 1 to 3, a callback count that differs, or a broken template.
    static eng::Node* open(GameData& data, eng::Node* parent, std::string des, std::vector<std::string> answer,
                           std::vector<std::function<void()>> callback);
};

}  // namespace danmu
