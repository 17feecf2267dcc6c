#pragma once

class QScreen;
class QWidget;

// Places a window at the centre of the screen by its outer size (frame and
// caption included once the window has them); null gives the primary screen.
void centreOnScreen(QWidget& window, QScreen* screen);
