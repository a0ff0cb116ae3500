#pragma once

#include <QProgressBar>

// A level bar drawn in the program's selection colours, the level in the selection text colour on
// the selection background, framed in the text colour. The colour schemes make those pairs stand
// out from each other, where a desktop style's pale bar all but vanishes on white.
class LevelBar : public QProgressBar
{
    Q_OBJECT
public:
    explicit LevelBar(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
