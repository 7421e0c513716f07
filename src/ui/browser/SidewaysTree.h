// A one-column tree whose column is as wide as its widest shown name, so a
// long or deep name scrolls into view sideways instead of being cut, and
// never narrower than the view, so rows still span it.
#pragma once

class QTreeView;

namespace zendrel::ui {

void LetTreeScrollSideways(QTreeView& tree);

}  // namespace zendrel::ui
