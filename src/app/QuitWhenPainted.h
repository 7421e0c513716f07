// For timing the window by the user's clock, from outside the process: with
// ZENDREL_QUIT_WHEN_PAINTED set, the program ends as soon as the tree of the
// volume named on the command line has been painted. With
// ZENDREL_SELECT_WHEN_PAINTED naming a folder of it as well ("maps/region_0001"),
// that folder is then selected, and the program ends once its list has been
// painted. Without them nothing changes.
#pragma once

class QMainWindow;

namespace zendrel::app {

void QuitWhenPaintedIfAsked(QMainWindow& window);

}  // namespace zendrel::app
