/*
 * Paints a selectable tile and rows of size columns, each a title over a whole-number edit. A
 * typed change passes the edit's validator, is stored and emitted as ValorMudou; the column then
 * has its row settle the shared width before calling its own OnChange, which the row passes on
 * with title and quantity. Values set from code go round that path, so no change callback fires
 * for them. Focus climbs the same way: an edit that gains or loses it marks its row selected or
 * not. Columns find their row through the parent widget, so they have to be direct children of it.
 */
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
#include <QRegularExpression>
#include <QValidator>
#include <algorithm>

#include "uServicos.h"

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
            // drawRect with a one-pixel pen reaches one pixel past the rectangle's width and
            // height, so a 50 x 25 widget needs 49 x 24 to keep its right and bottom lines inside.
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
    // 0 keeps the size the label already has.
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
    // On the 100 x 50 tile this leaves 92 x 46 for the text, the area setText measures against.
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
        // With a line spacing of 22 and a height of 46, two lines use 44 and a third would need
        // 66, so the second is cut. The first line is taken whatever its height, which guarantees
        // takeLast something to take.
        if (altura + m.lineSpacing() > Area.height() && !linhas.isEmpty()) {
            coube = false;
            // The last line that fits takes the rest of the text, cut with "...".
            const QString resto = linhas.takeLast() + Texto.mid(l.textStart());
            // simplified turns line breaks inside the remaining text into spaces, so the elided
            // result stays one line.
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
    // If no size fits, the loop ends with f at 8 points and texto holding the cut version for that
    // size, so the two still belong together.
    for (int pontos = 14; pontos >= 8; --pontos) {
        f.setPointSize(pontos);
        bool coube = false;
        texto = TextoQueCabe(Value, f, FLabel->size(), &coube);
        if (coube)
            break;
    }
    // The text already carries its line breaks; wrapping again in the label could break it
    // elsewhere than measured.
    FLabel->setWordWrap(false);
    FLabel->setFont(f);
    FLabel->setText(texto);
    // elidedText may write the single ellipsis character or three dots, depending on the font, so
    // both are looked for. A name that itself contains either one gets the tool tip too.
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

// The state is set before OnSelect runs, so the handler sees this tile as selected. No other tile
// is cleared here.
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
    // A one-pixel line is centred on its path; the half-pixel inset makes it cover whole pixels
    // instead of being smeared over two by the antialiasing.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
}

// The button is not looked at, so any of them selects the tile.
void TCaixa::mousePressEvent(QMouseEvent* e)
{
    e->accept();
    setSelected(true);
}

// --- TQuantidadeEdit ---

namespace {
// Lets through what may become a quantity of the range and reports the rest.
class TValidadorQuantidade : public QValidator {
public:
    TValidadorQuantidade(TQuantidadeEdit* Edit, std::function<void(const QString&)> AoRecusar)
        : QValidator(Edit), FEdit(Edit), FAoRecusar(std::move(AoRecusar))
    {
    }
    // The range is read from the edit at each call, so setFaixa needs no new validator. Empty text
    // and a lone sign are Intermediate because the user passes through them while retyping a
    // quantity.
    State validate(QString& Texto, int&) const override
    {
        if (Texto.isEmpty() || (Texto == u"-"_s && FEdit->Minimo() < 0))
            return Intermediate;
        static const QRegularExpression numero(u"^-?[0-9]+$"_s);
        bool ok = numero.match(Texto).hasMatch();
        // A number too long for 64 bits clears ok and is refused like any other text.
        const qint64 v = ok ? Texto.toLongLong(&ok) : 0;
        // The range holds 0, so a number outside it only grows away from it as digits are added.
        if (ok && v >= FEdit->Minimo() && v <= FEdit->Maximo())
            return Acceptable;
        FAoRecusar(Texto);
        return Invalid;
    }

private:
    TQuantidadeEdit* FEdit;
    std::function<void(const QString&)> FAoRecusar;
};
}  // namespace

TQuantidadeEdit::TQuantidadeEdit(QWidget* parent) : QLineEdit(parent)
{
    setFrame(false);
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::IBeamCursor);
    setFocusPolicy(Qt::StrongFocus);
    setValidator(new TValidadorQuantidade(this, [this](const QString& t) { Recusar(t); }));
    setText(u"0"_s);
    // textEdited is silent when setText is called, which keeps setValue from coming back as a
    // user's change.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& t) { TextoEditado(t); });
}

// The range is stretched to hold 0: (5, 20) becomes 0 to 20. Otherwise the "1" on the way to "12"
// would be refused. The current quantity is then held to the new range, so 30 becomes 20 without
// ValorMudou.
void TQuantidadeEdit::setFaixa(qint64 Minimo, qint64 Maximo)
{
    FMinimo = std::min<qint64>(Minimo, 0);
    FMaximo = std::max<qint64>(Maximo, 0);
    setValue(FValor);
}

void TQuantidadeEdit::setValue(qint64 Value)
{
    FValor = std::clamp(Value, FMinimo, FMaximo);
    setText(QString::number(FValor));
}

// Empty text or a lone sign does not parse, so the last quantity stays in FValor for focusOutEvent
// to show again. Typing "07" over 7 changes the text but emits nothing.
void TQuantidadeEdit::TextoEditado(const QString& Texto)
{
    bool ok = false;
    const qint64 v = Texto.toLongLong(&ok);
    if (!ok || v == FValor)
        return;
    FValor = v;
    emit ValorMudou(v);
}

void TQuantidadeEdit::Recusar(const QString& Texto)
{
    // Told once the keystroke is over: a message box may not open inside the edit's own change.
    if (FAvisoPendente)
        return;
    // Further refusals before the queued call runs are dropped, so the message quotes the first
    // one.
    FAvisoPendente = true;
    const QString motivo =
        FMinimo < 0 ? u"A quantidade deve ser um número inteiro entre %1 e %2."_s.arg(FMinimo).arg(FMaximo)
                    : u"A quantidade deve ser um número inteiro, sem sinal, de 0 a %1."_s.arg(FMaximo);
    // Both arguments go in one arg call: a "%2" typed by the user stays as text instead of being
    // replaced.
    const QString mensagem = u"\"%1\" não foi aceito. %2"_s.arg(Texto.left(40), motivo);
    // With this as the context object, the pending message is dropped if the edit is destroyed
    // first.
    QMetaObject::invokeMethod(
        this,
        [this, mensagem] {
            FAvisoPendente = false;
            Mensagens::Informacao(mensagem, window());
        },
        Qt::QueuedConnection);
}

void TQuantidadeEdit::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    // Typing replaces the quantity, whichever way the box got the focus (the page gives it to the
    // first box of a new grid): a "2" typed over "0" is 2, not 20.
    selectAll();
    if (OnEnter)
        OnEnter();
}

void TQuantidadeEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // A box left empty (or with a lone sign) shows its quantity again.
    if (!hasAcceptableInput())
        setText(QString::number(FValor));
    // A message box or a menu over the window leaves the box the window's focus: still selected.
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason)
        return;
    if (OnExit)
        OnExit();
}

// --- TGradeCol ---

TGradeCol::TGradeCol(QWidget* parent, int Altura) : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);

    FTitleRect = new TRetanguloBorda(this, QColor(0xFFA8CF45), QColor(0xFF566C1C));
    FTitleRect->setObjectName(u"FTitleRect"_s);
    FTitleLabel = new QLabel(FTitleRect);
    FTitleLabel->setObjectName(u"FTitleLabel"_s);
    FTitleLabel->setAlignment(Qt::AlignCenter);
    FonteNegrito(FTitleLabel, 0);
    QPalette pl = FTitleLabel->palette();
    pl.setColor(QPalette::WindowText, Qt::white);
    FTitleLabel->setPalette(pl);

    // Top margin -1: the value rectangle's top line is the title's bottom line.
    FValueRect = new TRetanguloBorda(this, Qt::white);
    FValueRect->setObjectName(u"FValueRect"_s);
    FEdit = new TQuantidadeEdit(FValueRect);
    FEdit->setObjectName(u"FEdit"_s);
    FEdit->setValue(0);
    FEdit->OnEnter = [this] { EditEnter(); };
    FEdit->OnExit = [this] { EditExit(); };
    connect(FEdit, &TQuantidadeEdit::ValorMudou, this, [this] { EditChange(); });
    // resizeEvent lays out all four children, so they have to exist before a resize.
    resize(50, Altura);
}

void TGradeCol::resizeEvent(QResizeEvent*)
{
    FTitleRect->setGeometry(0, 0, width(), 25);
    FTitleLabel->setGeometry(0, 0, width(), 25);
    FValueRect->setGeometry(0, 24, width(), 33);
    FEdit->setGeometry(1, 0, width() - 2, 32);
}

void TGradeCol::setTitle(const QString& Value)
{
    FTitle = Value;
    FTitleLabel->setText(Value);
}

double TGradeCol::Quantidade() const { return FEdit ? double(FEdit->value()) : 0.0; }

void TGradeCol::setQuantidade(double Value)
{
    if (FEdit && qIsFinite(Value))
        FEdit->setValue(qint64(std::clamp(Value, -9.0e15, 9.0e15)));
}

void TGradeCol::setFaixa(qint64 Minimo, qint64 Maximo)
{
    if (FEdit)
        FEdit->setFaixa(Minimo, Maximo);
}

// Title and quantity both count, plus 14 pixels of room: 60 pixels of text ask for 74, while up to
// 36 fit a Largura of 50.
int TGradeCol::LarguraNecessaria(int Largura) const
{
    if (!FEdit)
        return Largura;
    const int texto = std::max(FEdit->fontMetrics().horizontalAdvance(FEdit->text()),
                               FTitleLabel->fontMetrics().horizontalAdvance(FTitle));
    return std::max(Largura, texto + 14);
}

// QWidget::setFocus is not virtual, so a call through a QWidget pointer would not reach the
// quantity box.
void TGradeCol::setFocus()
{
    QWidget::setFocus();
    if (FEdit)
        FEdit->setFocus(Qt::OtherFocusReason);
}

TGradeLayout* TGradeCol::Linha() const { return qobject_cast<TGradeLayout*>(parentWidget()); }

void TGradeCol::EditChange()
{
    if (TGradeLayout* l = Linha())
        l->AjustarColunas();
    if (OnChange)
        OnChange(this);
}

void TGradeCol::EditEnter()
{
    if (TGradeLayout* l = Linha(); l && !l->Selected())
        l->setSelected(true);
}

// Moving between two boxes of one row clears the selection and sets it again: focus-out is
// delivered before focus-in, so the row ends selected.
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
    // The columns are deleted at once, so a call from inside a column's OnChange would destroy the
    // sender while it is still running.
    qDeleteAll(antigas);
    for (qsizetype j = 0; j < FNumeracao.size(); ++j) {
        auto* c = new TGradeCol(this, height());
        c->setObjectName(u"GradeCol%1"_s.arg(j));
        c->move(int((FColWidth - 1) * j + 2), 6);
        c->setTitle(FNumeracao[j].Numero);
        // The range goes in before the quantity, which is held to whatever range is in force; with
        // a minimum of 0, -3 becomes 0.
        c->setFaixa(FMinimo, FMaximo);
        c->setQuantidade(double(FNumeracao[j].Quantidade));
        c->OnChange = [this](TGradeCol* col) { ColChange(col); };
        // A child added to a parent already on screen stays hidden until shown.
        c->show();
        FColList.append(c);
    }
    FLarguraColuna = FColWidth;
    AjustarColunas();
}

void TGradeLayout::setFaixa(qint64 Minimo, qint64 Maximo)
{
    FMinimo = Minimo;
    FMaximo = Maximo;
    for (TGradeCol* c : std::as_const(FColList))
        c->setFaixa(Minimo, Maximo);
}

int TGradeLayout::LarguraMinima() const
{
    // Neighbours share a border line: three columns of 50 start at 2, 51 and 100 and end at 150,
    // which is 49 * 3 + 3.
    return FColList.isEmpty() ? 0 : int((FLarguraColuna - 1) * FColList.size() + 3);
}

// Starts from ColWidth each time, which is what lets columns narrow again. If the longest needs
// 74, all become 74 wide, at 2, 75 and 148.
void TGradeLayout::AjustarColunas()
{
    int largura = FColWidth;
    for (TGradeCol* c : std::as_const(FColList))
        largura = c->LarguraNecessaria(largura);
    // The first column's real width is checked too: new columns are built 50 wide, so with a
    // ColWidth of 60 the stored width alone would look settled.
    if (largura == FLarguraColuna && (FColList.isEmpty() || FColList.first()->width() == largura))
        return;
    FLarguraColuna = largura;
    for (qsizetype j = 0; j < FColList.size(); ++j) {
        FColList[j]->resize(largura, FColList[j]->height());
        FColList[j]->move(int((largura - 1) * j + 2), 6);
    }
    if (width() < LarguraMinima())
        resize(LarguraMinima(), height());
}

void TGradeLayout::setSelected(bool Value)
{
    FSelected = Value;
    update();
}

// The row is not marked selected here; that follows from the focus event of the first box.
void TGradeLayout::setFocus()
{
    QWidget::setFocus();
    if (!FColList.isEmpty())
        FColList.first()->setFocus();
}

// The new quantity is handed to the handler with the title as its key; FNumeracao is not updated
// here.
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
