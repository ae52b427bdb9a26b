/*
 * Draws one selectable tile and reports a left click on it. A tiled background, the thumbnail and
 * a translucent overlay are stacked, with the title label below them. These children let mouse
 * events through, so the tile handles press and release itself. It does not select itself on a
 * click: whoever receives OnClick does that through setSelected.
 */
#include "uFrame360.h"

#include "uKvImage.h"
#include "uResources.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace {
// The background rectangle, filled with the tiled "fundo_frame" picture.
class TFundoFrame : public QWidget {
public:
    explicit TFundoFrame(QWidget* parent) : QWidget(parent)
    {
        // Loaded once for all tiles; each FFundo shares the same pixels through QPixmap's implicit
        // sharing.
        static const QPixmap fundo = QPixmap::fromImage(LoadBitmapFromResource(u"fundo_frame"_s));
        FFundo = fundo;
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawTiledPixmap(rect(), FFundo);
    }

private:
    QPixmap FFundo;
};

class TSelecao : public QWidget {
public:
    explicit TSelecao(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setOpacity(0.5);
        p.fillRect(rect(), QColor(0x64, 0x95, 0xED));  // cornflower blue
    }
};
}  // namespace

TFrame360::TFrame360(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"layFrame"_s);
    setFixedSize(Largura, Altura);
    setCursor(Qt::PointingHandCursor);
    rectFrame = new TFundoFrame(this);
    rectFrame->setObjectName(u"rectFrame"_s);
    rectFrame->setGeometry(0, 0, 106, 100);
    imgFrame = new TKvImage(rectFrame);
    imgFrame->setObjectName(u"imgFrame"_s);
    imgFrame->setGeometry(QRect(QPoint(9, 17), TamanhoThumb));
    imgFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
    rectSelection = new TSelecao(rectFrame);
    rectSelection->setObjectName(u"rectSelection"_s);
    rectSelection->setGeometry(9 - 7, 17, 101, 66);
    rectSelection->hide();
    lblFrameTitulo = new QLabel(this);
    lblFrameTitulo->setObjectName(u"lblFrameTitulo"_s);
    lblFrameTitulo->setAlignment(Qt::AlignCenter);
    lblFrameTitulo->setGeometry(0, Altura - 21, Largura, 21);
    lblFrameTitulo->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TFrame360::setTitulo(const QString& Value) { lblFrameTitulo->setText(Value); }

void TFrame360::setThumb(const QImage& Value) { imgFrame->setBitmap(Value); }

void TFrame360::setThumb(QImage&& Value) { imgFrame->setBitmap(std::move(Value)); }

// isHidden reads the overlay's own flag, so a selected tile still counts as selected while its
// window is not shown, when isVisible would say false.
bool TFrame360::Selected() const { return !rectSelection->isHidden(); }

void TFrame360::setSelected(bool Value) { rectSelection->setVisible(Value); }

// Accepted so that the press does not travel on to the parent widget.
void TFrame360::mousePressEvent(QMouseEvent* e) { e->accept(); }

void TFrame360::mouseReleaseEvent(QMouseEvent* e)
{
    // A release outside the tile drops the click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit OnClick(this);
    e->accept();
}
