// For timing the window by the user's clock, from outside the process: the
// program ends as soon as the tree of the volume named on the command line
// has been painted. With ZENDREL_SELECT_WHEN_PAINTED naming a folder of it
// ("maps/region_0001"), that folder is then selected, and the program ends
// once its list has been painted.
#pragma once

class QMainWindow;

namespace zendrel::bench {

void QuitWhenPainted(QMainWindow& window);

}  // namespace zendrel::bench
