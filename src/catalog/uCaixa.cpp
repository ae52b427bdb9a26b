#include "uCaixa.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// A flat rectangle: a fill and, optionally, a one-pixel border all round.
class TRetanguloBorda : public QWidget {
public:
    TRetanguloBorda(QWidget* parent, QColor fill, QColor borda = QColor())
        : QWidget(parent), FFill(fill), FBorda(borda)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), FFill);
        if (FBorda.isValid()) {
            p.setPen(FBorda);
            p.setBrush(Qt::NoBrush);
            p.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }

private:
    QColor FFill, FBorda;
};

void FonteNegrito(QLabel* l, int pontos)
{
    QFont f = l->font();
    f.setBold(true);
    if (pontos > 0)
        f.setPointSize(pontos);
    l->setFont(f);
}
}  // namespace

// --- TCaixa ---

TCaixa::TCaixa(QWidget* parent) : QWidget(parent)
{
    resize(100, 50);
    setCursor(Qt::PointingHandCursor);
    FShadow = new QGraphicsDropShadowEffect(this);
    FShadow->setBlurRadius(6);
    FShadow->setOffset(2, 2);
    FShadow->setColor(QColor(0, 0, 0, 150));
    setGraphicsEffect(FShadow);
    FLabel = new QLabel(this);
    FLabel->setObjectName(u"lblCaixa"_s);
    FLabel->setAlignment(Qt::AlignCenter);
    FLabel->setWordWrap(true);
    FLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    FonteNegrito(FLabel, 14);
    QPalette pl = FLabel->palette();
    pl.setColor(QPalette::WindowText, Qt::white);
    FLabel->setPalette(pl);
    FLabel->setGeometry(rect().adjusted(4, 2, -4, -2));
}

namespace {
// Text wrapped into the lines that fit Area with Fonte; a text longer than that ends in "..." on
// its last line (a word longer than the width is broken anywhere).
QString TextoQueCabe(const QString& Texto, const QFont& Fonte, QSize Area, bool* Coube)
{
    const QFontMetrics m(Fonte);
    QTextLayout layout(Texto, Fonte);
    QTextOption opcao(Qt::AlignCenter);
    opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opcao);
    layout.beginLayout();
    QStringList linhas;
    int altura = 0;
    bool coube = true;
    for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
        l.setLineWidth(Area.width());
        if (altura + m.lineSpacing() > Area.height() && !linhas.isEmpty()) {
            coube = false;
            // The last line that fits takes the rest of the text, cut with "...".
            const QString resto = linhas.takeLast() + Texto.mid(l.textStart());
            linhas << m.elidedText(resto.simplified(), Qt::ElideRight, Area.width());
            break;
        }
        linhas << Texto.mid(l.textStart(), l.textLength()).trimmed();
        altura += m.lineSpacing();
    }
    layout.endLayout();
    for (const QString& linha : std::as_const(linhas))
        coube = coube && m.horizontalAdvance(linha) <= Area.width();
    if (Coube)
        *Coube = coube;
    return linhas.join(QLatin1Char('\n'));
}
}  // namespace

void TCaixa::setText(const QString& Value)
{
    FText = Value;
    // 14 points as long as the description fits the tile; a long one gets a smaller type down to
    // 8 points and then ends in "..." (the whole name in the tool tip), never past the tile.
    QFont f = FLabel->font();
    QString texto;
    for (int pontos = 14; pontos >= 8; --pontos) {
        f.setPointSize(pontos);
        bool coube = false;
        texto = TextoQueCabe(Value, f, FLabel->size(), &coube);
        if (coube)
            break;
    }
    FLabel->setWordWrap(false);
    FLabel->setFont(f);
    FLabel->setText(texto);
    setToolTip(texto.contains(u"..."_s) || texto.contains(QChar(0x2026)) ? Value : QString());
}

void TCaixa::setBorderColor(QColor Value)
{
    FBorderColor = Value;
    update();
}

void TCaixa::setSelectedColor(QColor Value)
{
    FSelectedColor = Value;
    update();
}

void TCaixa::setColor(QColor Value)
{
    FColor = Value;
    update();
}

void TCaixa::setSelected(bool Value)
{
    FSelected = Value;
    update();
    if (Value && OnSelect)
        OnSelect(this);
}

void TCaixa::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(FBorderColor, 1));
    p.setBrush(Fill());
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
}

void TCaixa::mousePressEvent(QMouseEvent* e)
{
    e->accept();
    setSelected(true);
}

// --- TQuantidadeEdit ---

TQuantidadeEdit::TQuantidadeEdit(QWidget* parent) : QSpinBox(parent)
{
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setFrame(false);
    setAlignment(Qt::AlignCenter);
    setRange(0, TGradeCol::QuantidadeMaxima);
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    setCursor(Qt::IBeamCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void TQuantidadeEdit::focusInEvent(QFocusEvent* e)
{
    QSpinBox::focusInEvent(e);
    // Typing replaces the quantity, whichever way the box got the focus (the page gives it to the
    // first box of a new grid): a "2" typed over "0" is 2, not 20.
    selectAll();
    if (OnEnter)
        OnEnter();
}

void TQuantidadeEdit::focusOutEvent(QFocusEvent* e)
{
    QSpinBox::focusOutEvent(e);
    // A message box or a menu over the window leaves the box the window's focus: still selected.
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason)
        return;
    if (OnExit)
        OnExit();
}

// --- TGradeCol ---

TGradeCol::TGradeCol(QWidget* parent, int Altura) : QWidget(parent)
{
    resize(50, Altura);
    setAttribute(Qt::WA_NoSystemBackground);

    FTitleRect = new TRetanguloBorda(this, QColor(0xFFA8CF45), QColor(0xFF566C1C));
    FTitleRect->setObjectName(u"FTitleRect"_s);
    FTitleRect->setGeometry(0, 0, width(), 25);
    FTitleLabel = new QLabel(FTitleRect);
    FTitleLabel->setObjectName(u"FTitleLabel"_s);
    FTitleLabel->setAlignment(Qt::AlignCenter);
    FonteNegrito(FTitleLabel, 0);
    QPalette pl = FTitleLabel->palette();
    pl.setColor(QPalette::WindowText, Qt::white);
    FTitleLabel->setPalette(pl);
    FTitleLabel->setGeometry(0, 0, width(), 25);

    // Top margin -1: the value rectangle's top line is the title's bottom line.
    FValueRect = new TRetanguloBorda(this, Qt::white);
    FValueRect->setObjectName(u"FValueRect"_s);
    FValueRect->setGeometry(0, 24, width(), 33);
    FEdit = new TQuantidadeEdit(FValueRect);
    FEdit->setObjectName(u"FEdit"_s);
    FEdit->setGeometry(1, 0, width() - 2, 32);
    FEdit->setValue(0);
    FEdit->OnEnter = [this] { EditEnter(); };
    FEdit->OnExit = [this] { EditExit(); };
    connect(FEdit, &QSpinBox::valueChanged, this, [this] { EditChange(); });
}

void TGradeCol::setTitle(const QString& Value)
{
    FTitle = Value;
    FTitleLabel->setText(Value);
}

double TGradeCol::Quantidade() const { return FEdit ? double(FEdit->value()) : 0.0; }

void TGradeCol::setQuantidade(double Value)
{
    if (FEdit)
        FEdit->setValue(int(std::clamp(Value, 0.0, double(QuantidadeMaxima))));
}

void TGradeCol::setFocus()
{
    QWidget::setFocus();
    if (FEdit)
        FEdit->setFocus(Qt::OtherFocusReason);
}

TGradeLayout* TGradeCol::Linha() const { return qobject_cast<TGradeLayout*>(parentWidget()); }

void TGradeCol::EditChange()
{
    if (OnChange)
        OnChange(this);
}

void TGradeCol::EditEnter()
{
    if (TGradeLayout* l = Linha(); l && !l->Selected())
        l->setSelected(true);
}

void TGradeCol::EditExit()
{
    if (TGradeLayout* l = Linha(); l && l->Selected())
        l->setSelected(false);
}

// --- TGradeLayout ---

TGradeLayout::TGradeLayout(QWidget* parent) : QWidget(parent) { resize(width(), 70); }

void TGradeLayout::setNumeracao(const TNumeracao& Value)
{
    FNumeracao = Value;
    const QList<TGradeCol*> antigas = FColList;
    FColList.clear();
    qDeleteAll(antigas);
    for (qsizetype j = 0; j < FNumeracao.size(); ++j) {
        auto* c = new TGradeCol(this, height());
        c->setObjectName(u"GradeCol%1"_s.arg(j));
        c->move(int((FColWidth - 1) * j + 2), 6);
        c->setTitle(FNumeracao[j].Numero);
        c->setQuantidade(FNumeracao[j].Quantidade);
        c->OnChange = [this](TGradeCol* col) { ColChange(col); };
        c->show();
        FColList.append(c);
    }
}

void TGradeLayout::setSelected(bool Value)
{
    FSelected = Value;
    update();
}

void TGradeLayout::setFocus()
{
    QWidget::setFocus();
    if (!FColList.isEmpty())
        FColList.first()->setFocus();
}

void TGradeLayout::ColChange(TGradeCol* Col)
{
    if (OnChange)
        OnChange(this, Col->Title(), Col->Quantidade());
}

void TGradeLayout::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), FSelected ? QColor(0xFFB9CFF3) : QColor(Qt::white));
}
