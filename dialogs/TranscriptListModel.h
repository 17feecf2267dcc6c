#pragma once

#include <QAbstractListModel>

class SessionTranscript;

// The session transcript as a list: one row per log line, sent lines and
// received lines in their own colours, their bytes as text or in
// hexadecimal. Rows follow the transcript when sync() runs.
class TranscriptListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit TranscriptListModel(const SessionTranscript* transcript, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Shows the bytes of sent and received lines in hexadecimal.
    void setHex(bool hex);
    // The row's text as shown.
    QString text(int row) const;
    // Adds the rows the transcript gained; after the transcript dropped its
    // oldest lines, shows it anew. True when the rows changed.
    bool sync();

    static QColor sentColour();
    static QColor receivedColour();

private:
    const SessionTranscript* transcript_;
    int shown_ = 0;
    quint64 dropped_ = 0;
    bool hex_ = false;
};
