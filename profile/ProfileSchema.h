#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What a station profile may hold: the inputs of every panel, panel by panel,
// each with the values it can take. The window describes its own inputs with
// it; the profile file is written and checked against it.
struct ProfileField {
    enum class Kind {
        Flag,   // check box or option button: "1" or "0"
        Text,   // text box or combo text: one line of the PC's 8-bit character set
    };

    QString key;          // the control's objectName, e.g. "Text1_4"
    Kind kind = Kind::Text;
    QString description;  // what the operator reads next to it, Italian
    bool option = false;  // an option button: one exclusive group per panel
    int maxLength = 0;    // text: the most characters the control takes
    int numberMax = -1;   // text: a whole number from 0 to numberMax; -1 for free text
    int digits = 0;       // text: exactly this many digits (the PIN); 0 for no such rule
    bool secret = false;  // never written to a file
    // text: the only values it takes (a list the operator cannot type into,
    // or whose command knows no other entry); empty for free text
    QStringList allowed = {};
};

struct ProfilePanel {
    QString name;         // the panel's objectName, the file's section
    QString title;        // for the operator, Italian
    QString optionGroup;  // what the panel's option group chooses; empty without one
    QList<ProfileField> fields;

    const ProfileField* field(const QString& key) const
    {
        for (const ProfileField& f : fields)
            if (f.key == key)
                return &f;
        return nullptr;
    }
};

using ProfileSchema = QList<ProfilePanel>;
