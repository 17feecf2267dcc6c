/*
 * Exposes a SessionTranscript as a flat list model. shown_ is the number of rows published to
 * views and lags the transcript until sync runs. sync announces new lines as inserted rows, or
 * resets the whole model when the transcript's dropped count changes. Rows read as text or, in hex
 * mode, with their byte span in hexadecimal, and are coloured by line kind.
 */
#include "dialogs/TranscriptListModel.h"

#include "sessionlog/LogLineFormat.h"
#include "sessionlog/SessionTranscript.h"

#include <QColor>

TranscriptListModel::TranscriptListModel(const SessionTranscript* transcript, QObject* parent)
    : QAbstractListModel(parent), transcript_(transcript)
{
    sync();
}

QColor TranscriptListModel::sentColour()
{
    return QColor(176, 0, 0);
}

QColor TranscriptListModel::receivedColour()
{
    return QColor(0, 0, 255);
}

int TranscriptListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : shown_;
}

QString TranscriptListModel::text(int row) const
{
    // Bounded by both shown_ and the transcript's size; any row outside gives an empty text.
    if (!transcript_ || row < 0 || row >= shown_ || row >= transcript_->size())
        return QString();
    const QByteArrayView line = transcript_->line(row);
    // Only sent and received lines are converted; other lines always stay text.
    if (!hex_ || transcript_->kind(row) == SessionTranscript::Kind::Other)
        return QString::fromUtf8(line);
    // Keeps the text before and after the byte span and rewrites only the bytesSize bytes starting
    // at bytesFrom.
    const qsizetype from = transcript_->bytesFrom(row);
    const qsizetype size = transcript_->bytesSize(row);
    return QString::fromUtf8(line.first(from)) + LogLineFormat::hex(LogLineFormat::bytesOf(line.sliced(from, size)))
        + QString::fromUtf8(line.sliced(from + size));
}

QVariant TranscriptListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !transcript_ || index.row() >= transcript_->size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row());
    case Qt::ForegroundRole:
        switch (transcript_->kind(index.row())) {
        case SessionTranscript::Kind::Sent: return sentColour();
        case SessionTranscript::Kind::Received: return receivedColour();
        case SessionTranscript::Kind::Other: return QColor(80, 80, 80);
        }
        return {};
    default:
        return {};
    }
}

void TranscriptListModel::setHex(bool hex)
{
    if (hex == hex_)
        return;
    hex_ = hex;
    if (shown_ > 0)
        emit dataChanged(index(0), index(shown_ - 1), {Qt::DisplayRole});
}

bool TranscriptListModel::sync()
{
    if (!transcript_)
        return false;
    const int size = int(transcript_->size());
    // A changed dropped count means earlier lines left the transcript and row numbers shifted, so
    // views need a reset, not an insert.
    if (transcript_->dropped() != dropped_) {
        beginResetModel();
        dropped_ = transcript_->dropped();
        shown_ = size;
        endResetModel();
        return true;
    }
    // False when nothing new arrived, which refresh uses to avoid scrolling.
    if (size <= shown_)
        return false;
    beginInsertRows(QModelIndex(), shown_, size - 1);
    shown_ = size;
    endInsertRows();
    return true;
}
