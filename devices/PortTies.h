#pragma once

#include <QMap>
#include <QString>

struct SerialDevice;

// The ties of port numbers to devices, as the store keeps them under
// "Ports"/"Com<N>". One device, one number: tying a device to a number takes
// it from any other number it was tied to. Changes stay here until save().
class PortTies {
public:
    // The ties the store holds now.
    static PortTies load();

    // The name port `port` is tied to, or an empty text.
    QString device(int port) const { return ties_.value(port); }

    // Ties `port` to `name` (the chosen `device`, when it is a listed one).
    // Returns the numbers the device was taken from.
    QList<int> tie(int port, const QString& name, const SerialDevice* device = nullptr);
    void untie(int port) { ties_.remove(port); }

    // Writes the ties to the store: sets each, removes the numbers no longer
    // tied. Other keys of "Ports" stay as they are.
    void save() const;

    const QMap<int, QString>& ties() const { return ties_; }
    bool operator==(const PortTies& other) const { return ties_ == other.ties_; }
    bool operator!=(const PortTies& other) const { return !(*this == other); }

private:
    QMap<int, QString> ties_;
};
