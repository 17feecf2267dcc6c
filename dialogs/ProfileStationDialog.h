#pragma once

#include <QDialog>

class QLineEdit;

// Asks the station's name and a free note for a profile or its summary.
// Enter confirms, Escape closes.
class ProfileStationDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 200;

    ProfileStationDialog(const QString& station, const QString& note, QWidget* parent = nullptr);

    QString station() const;
    QString note() const;

private:
    QLineEdit* station_ = nullptr;
    QLineEdit* note_ = nullptr;
};
