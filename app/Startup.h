#pragma once

class QApplication;

// What the program sets on the application before the main window exists:
// the style, the font substitutions for the form fonts, the application title.
void prepareApplication(QApplication& app);

// False, with a one-line message on stderr, when no display can be reached.
bool displayAvailable();
