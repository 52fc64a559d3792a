#pragma once
// The main window's state pictures: power stage off, on, and three steps of a turning motor,
// stacked at one place (the last on top). They are drawn here rather than loaded, so the
// program needs no picture files for them.

#include "manual/StatusView.h"

#include <QWidget>

#include <array>

class QLabel;

namespace quex {

class StatePictures
    : public QWidget
    , public StatePictureSet
{
    Q_OBJECT
public:
    static constexpr int kSize = 65;

    /// Covers parent at its top left corner; every picture starts hidden.
    explicit StatePictures(QWidget* parent);

    void setPictureVisible(StatePicture picture, bool visible) override;
    bool pictureVisible(StatePicture picture) const;
    /// The picture that is seen: the index of the topmost visible one, -1 when none.
    int topVisible() const;

    static QPixmap draw(StatePicture picture);

private:
    std::array<QLabel*, 5> labels_{};
    std::array<bool, 5> visible_{};
};

} // namespace quex
