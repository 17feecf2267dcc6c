#pragma once

#include "profile/ProfileSchema.h"
#include "profile/StationProfile.h"

#include <QString>

#include <functional>

class QPainter;
class QPaintDevice;

// The printed copy of a station profile: a PDF of one or two A4 pages, the
// header first, then every panel with its inputs in two columns.
class ProfileSummary {
public:
    // Writes the PDF; returns an empty text on success, else why it failed.
    static QString writePdf(const QString& fileName, const StationProfile& profile,
                            const ProfileSchema& schema);

    // Paints the summary on `device` (72 points to the inch scaled to its
    // resolution), calling `newPage` between pages. Returns the page count.
    static int paint(QPainter& painter, QPaintDevice& device, const std::function<void()>& newPage,
                     const StationProfile& profile, const ProfileSchema& schema);
};
