#pragma once

class QApplication;

// What the program sets on the application before the main window exists:
// the style, the font substitutions for the form fonts, the application title.
void prepareApplication(QApplication& app);
// Qt's own dialogs and buttons in Italian (Qt's translations, package
// qt6-translations-l10n).
void loadQtTranslations(QApplication& app);

// False, with a one-line message on stderr, when no display can be reached.
bool displayAvailable();

// For Q_COREAPP_STARTUP_FUNCTION, the program's one start-up function (Qt
// calls several in the reverse order of their registration), run from within
// the application's constructor as soon as the display is connected: begins
// reading the font list (FontListPreload) on a thread of its own.
void startWithinApplication();
