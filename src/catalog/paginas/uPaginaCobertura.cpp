/*
 * Reads what each catalog variant has of each kind through the two database connections and shows
 * it as a two-level table of groups and variant lines, with filters, sorting and an editable rule
 * of completeness. Atualizar brings FCobertura up to date, whole or for the pending references,
 * and ends in Preencher, which groups, filters and hands lines and rule to the model. Changes of
 * filter, grouping or rule enter at Preencher and touch no database. The model keeps its own copy
 * of the rule, so a new rule reaches the marks through Preencher. Each refill or sort resets the
 * model, and the page answers that reset by spanning and opening the groups again.
 */
#include "uPaginaCobertura.h"

#include "uDMExterno.h"
#include "uDmGLobal.h"
#include "uItemGaleria.h"
#include "uSelecao.h"
#include "uServicos.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using Cobertura::TLinha;
using Cobertura::TTipo;

namespace {
const QColor CorFalta(0xD2, 0x49, 0x37), CorTem(0x18, 0xB5, 0x36), CorBarra(0x7B, 0x99, 0x59);

// A kind the rule does not require: a grey dash, neither there nor missing.
const QIcon& MarcaNeutra()
{
    // Built on the first call and then shared: a QPixmap needs the application object to exist, so
    // it can't be a plain global, and data() asks for the icon each time a cell is drawn.
    static const QIcon neutra = [] {
        QPixmap p(14, 14);
        p.fill(Qt::transparent);
        QPainter g(&p);
        g.setRenderHint(QPainter::Antialiasing);
        g.setPen(QPen(QColor(0xA0, 0xA0, 0xA0), 2.0, Qt::SolidLine, Qt::RoundCap));
        g.drawLine(QPointF(3.5, 7), QPointF(10.5, 7));
        return QIcon(p);
    }();
    return neutra;
}

// The marks drawn before the numbers: a tick where the kind is there, a cross where it is missing.
const QIcon& Marca(bool Tem)
{
    // Both icons are made on the first call, whichever is asked for, and later calls return
    // references to the same two.
    static const QIcon tem = [] {
        QPixmap p(14, 14);
        p.fill(Qt::transparent);
        QPainter g(&p);
        g.setRenderHint(QPainter::Antialiasing);
        g.setPen(QPen(CorTem, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        g.drawPolyline(QPolygonF({QPointF(2.5, 7.5), QPointF(5.5, 10.5), QPointF(11.5, 3.5)}));
        return QIcon(p);
    }();
    static const QIcon falta = [] {
        QPixmap p(14, 14);
        p.fill(Qt::transparent);
        QPainter g(&p);
        g.setRenderHint(QPainter::Antialiasing);
        g.setPen(QPen(CorFalta, 2.2, Qt::SolidLine, Qt::RoundCap));
        g.drawLine(QPointF(3.5, 3.5), QPointF(10.5, 10.5));
        g.drawLine(QPointF(10.5, 3.5), QPointF(3.5, 10.5));
        return QIcon(p);
    }();
    return Tem ? tem : falta;
}

// Text compared without case or accents: "camurca" finds "Camurça".
QString SemAcentos(const QString& texto)
{
    // Form D splits an accented letter into its base and a combining mark, and the loop drops the
    // marks: "Ç" becomes "C" plus a cedilla, then "C", then "c" by the case folding.
    const QString d = texto.normalized(QString::NormalizationForm_D);
    QString r;
    r.reserve(d.size());
    for (QChar c : d)
        if (c.category() != QChar::Mark_NonSpacing)
            r += c;
    return r.toCaseFolded();
}

// The division cuts the fraction, so 100% appears just when nothing is missing: 199 of 200 gives
// 99%. An empty total gives 0% instead of dividing by zero, and the 64-bit product can't overflow.
QString Percentual(int completas, int total)
{
    return u"%1 de %2 completas (%3%)"_s.arg(completas).arg(total).arg(
        total ? int(qint64(completas) * 100 / total) : 0);
}
}  // namespace

// The table: groups (in the order of the strip's tabs) holding their variants' lines. Sorting
// orders the lines within each group; the groups keep their order.
class TModeloCobertura : public QAbstractItemModel {
public:
    // These must stay different from each other and from TPaginaCobertura::RoleMarca (UserRole +
    // 13), which the same data() answers.
    static constexpr int RolePercentual = Qt::UserRole + 10, RoleCompletas = Qt::UserRole + 11,
                         RoleVariantes = Qt::UserRole + 12;
    // One top-level row. It holds positions instead of the lines themselves, so sorting a group
    // moves integers and leaves FLinhas as it came.
    struct TGrupoVisivel {
        QString Descricao;
        int Variantes = 0, Completas = 0;  // of the whole group, whatever the filters
        QList<int> Linhas;                 // indices into FLinhas
    };

    using QAbstractItemModel::QAbstractItemModel;

    // Lines and groups are replaced together because the groups' indices point into this very
    // list. The rule is set before Ordenar, whose key for the complete column depends on it. The
    // column and order chosen earlier stay in force, so a filter change doesn't undo the user's
    // sorting.
    void Definir(QList<TLinha> Linhas, QList<TGrupoVisivel> Grupos, const Cobertura::TRegra& Regra)
    {
        beginResetModel();
        FLinhas = std::move(Linhas);
        FGrupos = std::move(Grupos);
        FRegra = Regra;
        Ordenar();
        endResetModel();
    }
    const QList<TGrupoVisivel>& Grupos() const { return FGrupos; }
    const QList<TLinha>& Linhas() const { return FLinhas; }
    // Null for an invalid index and for a group's row. For a line, internalId is the group's
    // position plus 1: id 3 with row 0 is the first line listed in FGrupos[2]. The pointer goes
    // into FLinhas and must not be kept past the next Definir.
    const TLinha* Linha(const QModelIndex& i) const
    {
        if (!i.isValid() || i.internalId() == 0)
            return nullptr;
        return &FLinhas[FGrupos[int(i.internalId() - 1)].Linhas[i.row()]];
    }

    // The internal id tells the two levels apart: 0 for a group, the parent's row plus 1 for a
    // line. Without the plus 1, the lines of the first group would look like groups.
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override
    {
        if (!hasIndex(row, column, parent))
            return {};
        return createIndex(row, column, parent.isValid() ? quintptr(parent.row() + 1) : quintptr(0));
    }
    // Undoes the id made by index(): id 3 leads back to the group in row 2. The parent is given in
    // column 0, where rowCount lets children hang.
    QModelIndex parent(const QModelIndex& child) const override
    {
        if (!child.isValid() || child.internalId() == 0)
            return {};
        return createIndex(int(child.internalId() - 1), 0, quintptr(0));
    }
    // Three cases: the root counts the groups, column 0 of a group counts its visible lines, and
    // the rest has no children, which keeps the tree at two levels.
    int rowCount(const QModelIndex& parent = {}) const override
    {
        if (!parent.isValid())
            return int(FGrupos.size());
        if (parent.internalId() == 0 && parent.column() == 0)
            return int(FGrupos[parent.row()].Linhas.size());
        return 0;
    }
    int columnCount(const QModelIndex& = {}) const override { return TPaginaCobertura::NumColunas; }
    QVariant headerData(int secao, Qt::Orientation o, int role) const override
    {
        // In the order of TColuna, as the section number is the position here. A new column needs
        // a name in this list and a width in CriarComponentes.
        static const char* const nomes[] = {"Referência",   "Padronização", "Cor",    "Foto",    "Detalhes",
                                            "Informativos", "360º",         "Vídeos", "Ocultos", "Completa"};
        if (o == Qt::Horizontal && role == Qt::DisplayRole && secao >= 0 &&
            secao < TPaginaCobertura::NumColunas)
            return QString::fromUtf8(nomes[secao]);
        return {};
    }
    QVariant data(const QModelIndex& i, int role) const override
    {
        if (!i.isValid())
            return {};
        // Group rows. The summary sits in the colour column although the first column spans the
        // row, because TDelegadoBarra fetches it from that sibling to write it over the bar.
        if (i.internalId() == 0) {
            const TGrupoVisivel& g = FGrupos[i.row()];
            if (role == Qt::DisplayRole && i.column() == TPaginaCobertura::colReferencia)
                return g.Descricao;
            if (role == Qt::DisplayRole && i.column() == TPaginaCobertura::colCor)
                return Percentual(g.Completas, g.Variantes);
            if (role == RolePercentual)
                return g.Variantes ? int(qint64(g.Completas) * 100 / g.Variantes) : 0;
            if (role == RoleCompletas)
                return g.Completas;
            if (role == RoleVariantes)
                return g.Variantes;
            if (role == Qt::ToolTipRole)
                return u"%1: %2"_s.arg(g.Descricao, Percentual(g.Completas, g.Variantes));
            if (role == Qt::FontRole) {
                QFont f;
                f.setBold(true);
                return f;
            }
            return {};
        }
        // Group rows have already returned and the index is valid, so Linha can't give null here.
        const TLinha& l = *Linha(i);
        const int c = i.column();
        if (c >= TPaginaCobertura::colFoto && c <= TPaginaCobertura::colVideos) {
            // The kind columns must stay together and in the order of TTipo: the distance from
            // colFoto is the kind. Ordenar and the combo of missing kinds rely on the same
            // numbering.
            const TTipo t = TTipo(c - TPaginaCobertura::colFoto);
            // A kind the rule does not require is never missing: a tick when there is some, a
            // neutral dash otherwise.
            const bool exigido = FRegra[t] > 0;
            const QString marca = !exigido && l[t] == 0 ? u"não exigido"_s
                                  : l.Falta(t, FRegra)  ? u"falta"_s
                                                        : u"tem"_s;
            if (role == Qt::DisplayRole)
                return l[t];
            if (role == TPaginaCobertura::RoleMarca)
                return marca;
            if (role == Qt::DecorationRole)
                return marca == u"não exigido"_s ? MarcaNeutra() : Marca(marca == u"tem"_s);
            if (role == Qt::ForegroundRole && !exigido && l[t] == 0)
                return QColor(Qt::gray);
            // Tested before the general hint for kinds not required, which would otherwise hide
            // the frame count; this one adds that remark itself.
            if (role == Qt::ToolTipRole && t == TTipo::Giro360)
                return u"%1 de 25 quadros no 360º mais completo%2"_s.arg(l[t]).arg(
                    exigido ? QString() : u" (não exigido pela regra)"_s);
            if (role == Qt::ToolTipRole && !exigido)
                return u"Não exigido pela regra de completa"_s;
            return {};
        }
        switch (role) {
        case Qt::DisplayRole:
            switch (c) {
            case TPaginaCobertura::colReferencia:
                return l.Referencia;
            case TPaginaCobertura::colPadronizacao:
                return l.Padronizacao;
            case TPaginaCobertura::colCor:
                // A variant without an ERP record shows this text in place of its colour, even
                // when it is also hidden.
                if (l.SemErp)
                    return u"(sem cadastro no ERP)"_s;
                return l.Oculta ? l.Cor + u" (oculta no catálogo)"_s : l.Cor;
            case TPaginaCobertura::colOcultos:
                return l.Ocultos;
            case TPaginaCobertura::colCompleta:
                return l.Completo(FRegra) ? u"Sim"_s : u"Não"_s;
            }
            return {};
        case Qt::DecorationRole:
            if (c == TPaginaCobertura::colCompleta)
                return Marca(l.Completo(FRegra));
            return {};
        case Qt::ForegroundRole:
            if (c == TPaginaCobertura::colCor && (l.SemErp || l.Oculta))
                return QColor(Qt::gray);
            if (c == TPaginaCobertura::colOcultos && l.Ocultos == 0)
                return QColor(Qt::gray);
            return {};
        }
        return {};
    }
    // Column and order are stored first, since Ordenar reads them now and again at the next
    // Definir. A full reset is used, so the view loses its selection and the handler of modelReset
    // must span and open the groups again.
    void sort(int column, Qt::SortOrder order) override
    {
        FColuna = column;
        FOrdem = order;
        beginResetModel();
        Ordenar();
        endResetModel();
    }

private:
    // Reorders just the index lists inside the groups. It emits nothing, so callers must wrap it
    // in a model reset, as Definir and sort do.
    void Ordenar()
    {
        // The type of the returned value picks the comparison below: whole numbers by size, text
        // by the rules of the user's language, and an invalid value makes all lines equal.
        const auto chave = [this](const TLinha& l) -> QVariant {
            switch (FColuna) {
            case TPaginaCobertura::colPadronizacao:
                return l.Padronizacao;
            case TPaginaCobertura::colCor:
                return l.Cor;
            case TPaginaCobertura::colOcultos:
                return l.Ocultos;
            case TPaginaCobertura::colCompleta:
                // An int, not a bool, so that it takes the numeric comparison; ascending order
                // puts incomplete variants (0) first.
                return l.Completo(FRegra) ? 1 : 0;
            default:
                if (FColuna >= TPaginaCobertura::colFoto && FColuna <= TPaginaCobertura::colVideos)
                    return l[TTipo(FColuna - TPaginaCobertura::colFoto)];
                return QVariant();  // by reference and variant: the order they come in
            }
        };
        for (TGrupoVisivel& g : FGrupos) {
            // The lines come by reference and variant: that order needs no sorting.
            if (FColuna == TPaginaCobertura::colReferencia) {
                // Indices were given in the order of arrival, so sorting the numbers brings it
                // back after another column had mixed them: 7, 4, 5 becomes 4, 5, 7.
                std::sort(g.Linhas.begin(), g.Linhas.end());
                if (FOrdem == Qt::DescendingOrder)
                    std::reverse(g.Linhas.begin(), g.Linhas.end());
                continue;
            }
            std::stable_sort(g.Linhas.begin(), g.Linhas.end(), [&](int a, int b) {
                const QVariant x = chave(FLinhas[a]), y = chave(FLinhas[b]);
                int r = 0;
                if (x.typeId() == QMetaType::Int)
                    r = x.toInt() - y.toInt();
                else if (x.isValid())
                    r = QString::localeAwareCompare(x.toString(), y.toString());
                if (r == 0)
                    return a < b;  // equal keys keep reference and variant order
                return FOrdem == Qt::AscendingOrder ? r < 0 : r > 0;
            });
        }
    }
    // Kept in the order received, as the groups address it by position; inserting, removing or
    // sorting here would make their indices point at other lines.
    QList<TLinha> FLinhas;
    QList<TGrupoVisivel> FGrupos;
    Cobertura::TRegra FRegra;
    int FColuna = TPaginaCobertura::colReferencia;
    Qt::SortOrder FOrdem = Qt::AscendingOrder;
};

namespace {
// A group's summary as a bar in the colour column.
// A group's line spans the row: its description, then its share of complete variants as a bar.
class TDelegadoBarra : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        // Variant lines, and group cells outside the first column, keep the standard drawing.
        if (i.internalId() != 0 || i.column() != TPaginaCobertura::colReferencia) {
            QStyledItemDelegate::paint(p, o, i);
            return;
        }
        // The style draws the cell with its text blanked, which keeps the selection and row
        // background; the description and bar then go on top without the text appearing twice.
        QStyleOptionViewItem fundo = o;
        initStyleOption(&fundo, i);
        fundo.text.clear();
        // The option may come without a widget, and the application's style then stands in.
        const QStyle* estilo = o.widget ? o.widget->style() : QApplication::style();
        estilo->drawControl(QStyle::CE_ItemViewItem, &fundo, p, o.widget);
        QFont negrito = o.font;
        negrito.setBold(true);
        const QString descricao = i.data().toString();
        const int larguraTexto = QFontMetrics(negrito).horizontalAdvance(descricao);
        const QRect area = o.rect.adjusted(4, 0, -4, 0);
        // The bar starts 240 pixels in, so bars line up under short descriptions, and further
        // right when the text needs it: a 100-pixel text gives 240, a 300-pixel one 316.
        const int inicio = area.left() + std::max(larguraTexto + 16, 240);
        const QRect r(inicio, area.top() + 3, std::min(360, area.right() - inicio), area.height() - 6);
        // The painter is shared with the cells drawn after this one, so its font, pen, brush and
        // hint are put back at the end.
        p->save();
        p->setFont(negrito);
        p->drawText(QRect(area.left(), area.top(), inicio - area.left() - 8, area.height()),
                    Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(negrito).elidedText(descricao, Qt::ElideRight, inicio - area.left() - 8));
        p->setFont(o.font);
        // In a narrow column the width computed above can be tiny or negative; the bar and its
        // figures are then left out and the description stands alone.
        if (r.width() > 40) {
            const int pct = i.data(TModeloCobertura::RolePercentual).toInt();
            p->setRenderHint(QPainter::Antialiasing);
            p->setPen(QColor(0xB7, 0xB7, 0xB7));
            p->setBrush(QColor(0xED, 0xED, 0xED));
            p->drawRoundedRect(r, 3, 3);
            if (pct > 0) {
                QRect cheio = r;
                // At least 6 pixels, so a small share remains visible: 1% of a 360-pixel bar would
                // be 3. Zero draws no filling at all.
                cheio.setWidth(std::max(6, r.width() * pct / 100));
                p->setPen(Qt::NoPen);
                p->setBrush(CorBarra);
                p->drawRoundedRect(cheio, 3, 3);
            }
            // The whole sentence when it fits, the figures alone otherwise.
            QString texto = i.siblingAtColumn(TPaginaCobertura::colCor).data().toString();
            // For example, "7 de 20 completas (35%)" shortens to "7/20 · 35%".
            if (o.fontMetrics.horizontalAdvance(texto) > r.width() - 8)
                texto = u"%1/%2 · %3%"_s.arg(i.data(TModeloCobertura::RoleCompletas).toInt())
                            .arg(i.data(TModeloCobertura::RoleVariantes).toInt())
                            .arg(pct);
            p->setPen(o.palette.color(QPalette::Text));
            p->drawText(r, Qt::AlignCenter, texto);
        }
        p->restore();
    }
};
}  // namespace

// Builds the controls and subscribes to the shared selection, but reads no coverage: that waits
// for the first showing.
TPaginaCobertura::TPaginaCobertura(TSelecao* Selecao, TdmGlobal* Global, TdmExterno* Externo, QWidget* parent)
    : QWidget(parent), FSelecao(Selecao), FGlobal(Global), FExterno(Externo)
{
    setObjectName(u"TPaginaCobertura"_s);
    FRegra = Cobertura::LerRegra(FGlobal->AppDir());
    CriarComponentes();
    // What the other pages edit is the selected reference's; an intake or a removal tells its own.
    connect(FSelecao, &TSelecao::ReferenciaMudou, this, [this](TItemGaleria* Ref) {
        if (Ref)
            FPendentes.insert(Ref->Reference());
    });
    // The references are noted in either case, but read at once just when the page is on screen;
    // otherwise showEvent picks them up.
    connect(FSelecao, &TSelecao::CatalogoAlterado, this, [this](const QStringList& Refs) {
        for (const QString& r : Refs)
            FPendentes.insert(r);
        if (isVisible())
            Atualizar();
    });
    // Regrouping works on lines already read. Before the first reading there is nothing to group,
    // and Atualizar will use the grouping then current.
    connect(FSelecao, &TSelecao::AgrupamentoMudou, this, [this] {
        if (FCobertura.Calculada())
            Preencher();
    });
}

void TPaginaCobertura::CriarComponentes()
{
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(8, 6, 8, 6);
    l->setSpacing(6);

    auto* topo = new QHBoxLayout;
    lblCoberturaTitulo = new QLabel(u"Cobertura do catálogo"_s, this);
    lblCoberturaTitulo->setObjectName(u"lblCoberturaTitulo"_s);
    QFont f = lblCoberturaTitulo->font();
    f.setPointSize(16);
    lblCoberturaTitulo->setFont(f);
    topo->addWidget(lblCoberturaTitulo);
    topo->addStretch(1);
    // Another user's work, or another program's, is read with everything again.
    btCoberturaAtualizar = new QPushButton(u"Atualizar"_s, this);
    btCoberturaAtualizar->setObjectName(u"btCoberturaAtualizar"_s);
    // FTudo makes Atualizar ignore the pending list and recalculate the whole catalog.
    connect(btCoberturaAtualizar, &QPushButton::clicked, this, [this] {
        FTudo = true;
        Atualizar();
    });
    topo->addWidget(btCoberturaAtualizar);
    btCoberturaRegra = new QPushButton(u"Regra de completa..."_s, this);
    btCoberturaRegra->setObjectName(u"btCoberturaRegra"_s);
    connect(btCoberturaRegra, &QPushButton::clicked, this, &TPaginaCobertura::btCoberturaRegraClick);
    topo->addWidget(btCoberturaRegra);
    btCoberturaExportar = new QPushButton(u"Exportar"_s, this);
    btCoberturaExportar->setObjectName(u"btCoberturaExportar"_s);
    // The button is made the menu's parent because setMenu doesn't take ownership.
    auto* menu = new QMenu(btCoberturaExportar);
    menu->setObjectName(u"popupCoberturaExportar"_s);
    QAction* csv = menu->addAction(u"Planilha (CSV)..."_s, this, &TPaginaCobertura::ExportarCsv);
    csv->setObjectName(u"mnuCoberturaCsv"_s);
    QAction* pdf = menu->addAction(u"Lista de fotos (PDF)..."_s, this, &TPaginaCobertura::ExportarPdf);
    pdf->setObjectName(u"mnuCoberturaPdf"_s);
    btCoberturaExportar->setMenu(menu);
    topo->addWidget(btCoberturaExportar);
    l->addLayout(topo);

    auto* filtros = new QHBoxLayout;
    chkCoberturaIncompletas = new QCheckBox(u"Só incompletas"_s, this);
    chkCoberturaIncompletas->setObjectName(u"chkCoberturaIncompletas"_s);
    filtros->addWidget(chkCoberturaIncompletas);
    cbCoberturaFalta = new QComboBox(this);
    cbCoberturaFalta->setObjectName(u"cbCoberturaFalta"_s);
    // The first entry means no particular kind; the others follow the order of TTipo, because
    // Filtro turns the position into the kind by subtracting 1.
    cbCoberturaFalta->addItems({u"Faltando qualquer tipo"_s, u"Sem foto"_s, u"Faltam detalhes"_s,
                                u"Faltam informativos"_s, u"360º incompleto"_s, u"Sem vídeo"_s});
    filtros->addWidget(cbCoberturaFalta);
    edtCoberturaTexto = new QLineEdit(this);
    edtCoberturaTexto->setObjectName(u"edtCoberturaTexto"_s);
    edtCoberturaTexto->setPlaceholderText(u"Filtrar por referência, padronização ou cor"_s);
    edtCoberturaTexto->setClearButtonEnabled(true);
    filtros->addWidget(edtCoberturaTexto, 1);
    lblCoberturaResumo = new QLabel(this);
    lblCoberturaResumo->setObjectName(u"lblCoberturaResumo"_s);
    filtros->addWidget(lblCoberturaResumo);
    l->addLayout(filtros);
    // Connected after the combo is filled: adding its first items changes the current index, which
    // would run Preencher while FModelo is still null.
    connect(chkCoberturaIncompletas, &QCheckBox::toggled, this, &TPaginaCobertura::Preencher);
    connect(cbCoberturaFalta, &QComboBox::currentIndexChanged, this, &TPaginaCobertura::Preencher);
    connect(edtCoberturaTexto, &QLineEdit::textChanged, this, &TPaginaCobertura::Preencher);

    FModelo = new TModeloCobertura(this);
    grdCobertura = new QTreeView(this);
    grdCobertura->setObjectName(u"grdCobertura"_s);
    grdCobertura->setModel(FModelo);
    // The view doesn't own its delegate, so the parent given here is what frees it.
    grdCobertura->setItemDelegate(new TDelegadoBarra(grdCobertura));
    // Every filling and every sorting makes the table anew: the groups span their row, open.
    connect(FModelo, &QAbstractItemModel::modelReset, grdCobertura, [this] {
        for (int g = 0; g < FModelo->rowCount(); ++g)
            grdCobertura->setFirstColumnSpanned(g, QModelIndex(), true);
        grdCobertura->expandAll();
    });
    grdCobertura->setUniformRowHeights(true);
    grdCobertura->setAlternatingRowColors(true);
    grdCobertura->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdCobertura->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A double click is taken for navigation, so it must not also close or open a group.
    grdCobertura->setExpandsOnDoubleClick(false);
    grdCobertura->setSortingEnabled(true);
    // Switching sorting on already sorts by whatever the header indicates; this sets the starting
    // order explicitly, and the header's arrow with it.
    grdCobertura->sortByColumn(colReferencia, Qt::AscendingOrder);
    QHeaderView* h = grdCobertura->header();
    h->setStretchLastSection(false);
    h->setSectionResizeMode(QHeaderView::Interactive);
    // Starting widths in the order of TColuna.
    const int larguras[NumColunas] = {120, 96, 240, 56, 74, 92, 56, 62, 64, 80};
    for (int i = 0; i < NumColunas; ++i)
        h->resizeSection(i, larguras[i]);
    // Set after the general mode, which would overwrite it. The colour column takes the space the
    // others leave.
    h->setSectionResizeMode(colCor, QHeaderView::Stretch);
    connect(grdCobertura, &QTreeView::doubleClicked, this, &TPaginaCobertura::grdCoberturaDblClick);
    l->addWidget(grdCobertura, 1);
}

// Each showing passes through Atualizar, so work done on other pages meanwhile appears without the
// button.
void TPaginaCobertura::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    Atualizar();
}

// Three routes: a full calculation, a reading of the pending references, or no reading when
// nothing is pending. All end in Preencher.
void TPaginaCobertura::Atualizar()
{
    QString erro;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The inner block ends before the message box opens, so the wait cursor is gone by then,
        // also when the reading throws.
        const auto restaurar = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        try {
            if (FTudo || !FCobertura.Calculada()) {
                FCobertura.Calcular(*FGlobal->sqlConn, *FExterno->sqlConn);
            } else {
                // The selected reference may have been edited since it was marked, and an earlier
                // reading has emptied the set, so it is added again each time.
                if (TItemGaleria* ref = FSelecao->Referencia())
                    FPendentes.insert(ref->Reference());
                if (!FPendentes.isEmpty())
                    FCobertura.Atualizar(*FGlobal->sqlConn, *FExterno->sqlConn, FPendentes.values());
            }
            // Reached just when the reading succeeded; clearing earlier would lose the pending
            // references on an error.
            FTudo = false;
            FPendentes.clear();
        } catch (const std::exception& e) {
            // What was read before stays on screen and the references stay pending: the next
            // showing tries again.
            erro = u"Não foi possível ler a cobertura do catálogo.\n\n%1"_s.arg(QString::fromUtf8(e.what()));
        }
    }
    if (!erro.isEmpty())
        Mensagens::Erro(erro, this);
    // Runs after a failure too, and fills the table from whatever FCobertura holds.
    Preencher();
}

// Position 0 of the combo gives -1, any kind; position 1 gives 0, the first TTipo. The values
// follow the order of the fields in TFiltro.
TPaginaCobertura::TFiltro TPaginaCobertura::Filtro() const
{
    return {chkCoberturaIncompletas->isChecked(), cbCoberturaFalta->currentIndex() - 1,
            edtCoberturaTexto->text().trimmed()};
}

// The three filters add up: a line must satisfy each one that is set. The text may be found in any
// of reference, variant or colour.
bool TPaginaCobertura::Passa(const TLinha& l, const TFiltro& f) const
{
    if (f.Incompletas && l.Completo(FRegra))
        return false;
    if (f.Falta >= 0 && !l.Falta(TTipo(f.Falta), FRegra))
        return false;
    if (f.Texto.isEmpty())
        return true;
    // The stored colour is searched, not the text of the cell, so typing "oculta" doesn't find
    // lines by the remark the table adds.
    const QString texto = SemAcentos(f.Texto);
    return SemAcentos(l.Referencia).contains(texto) || SemAcentos(l.Padronizacao).contains(texto) ||
           SemAcentos(l.Cor).contains(texto);
}

// Rebuilds the whole table from the lines in memory. It runs at each keystroke in the text filter,
// so database work doesn't belong here.
void TPaginaCobertura::Preencher()
{
    // The strip's grouping is converted through its number, so its enum and Cobertura::TAgrupar
    // must keep the same values in the same order.
    QList<Cobertura::TGrupo> grupos =
        Cobertura::Agrupar(FCobertura.Linhas(), FCobertura.Classificacoes(),
                           Cobertura::TAgrupar(int(FSelecao->Agrupamento())), FRegra);
    const TFiltro filtro = Filtro();
    QList<TLinha> linhas;
    QList<TModeloCobertura::TGrupoVisivel> visiveis;
    int total = 0, completas = 0;
    for (Cobertura::TGrupo& g : grupos) {
        // Totals are taken before filtering, so the summary and the group bars speak of the whole
        // catalog while the lines are filtered.
        total += int(g.Linhas.size());
        completas += g.Completas;
        TModeloCobertura::TGrupoVisivel v{g.Descricao, int(g.Linhas.size()), g.Completas, {}};
        for (TLinha& l : g.Linhas)
            if (Passa(l, filtro)) {
                // The index is taken before the append, so it is the place the line is about to
                // get. Numbering runs on across groups: with two lines kept from the first group,
                // the first of the second gets 2.
                v.Linhas << int(linhas.size());
                linhas << std::move(l);
            }
        // A group with no line left disappears from the table, though its variants remain in the
        // totals.
        if (!v.Linhas.isEmpty())
            visiveis << v;
    }
    // Counted before the move below, which leaves the list without its lines.
    const qsizetype mostradas = linhas.size();
    FModelo->Definir(std::move(linhas), std::move(visiveis), FRegra);
    lblCoberturaResumo->setText(u"%1 · mostrando %2"_s.arg(Percentual(completas, total)).arg(mostradas));
}

QList<TLinha> TPaginaCobertura::LinhasFiltradas() const
{
    // Built from FCobertura instead of the model, so neither the table's sorting nor its grouping
    // changes the order of the result.
    QList<TLinha> r;
    const TFiltro filtro = Filtro();
    for (const TLinha& l : FCobertura.Linhas())
        if (Passa(l, filtro))
            r << l;
    return r;
}

void TPaginaCobertura::grdCoberturaDblClick(const QModelIndex& Indice)
{
    // Null on a group's row, where a double click does nothing.
    const TLinha* l = FModelo->Linha(Indice);
    if (!l)
        return;
    // Stays in force for the kind columns other than photo, whether or not that kind is missing.
    TPagina pagina = TPagina::pgDetalhes;
    switch (Indice.column()) {
    case colFoto:
        pagina = TPagina::pgFotos;
        break;
    case colDetalhes:
    case colInformativos:
    case colGiro360:
    case colVideos:
        break;
    // From the other columns, a variant lacking both photo and video opens on the photos; one
    // lacking just the video opens on the details.
    default:
        // The first kind missing tells where to go; a complete variant opens on its photo.
        pagina =
            l->Falta(TTipo::Foto, FRegra) || l->Completo(FRegra) ? TPagina::pgFotos : TPagina::pgDetalhes;
    }
    FSelecao->PedirPadronizacao(l->Referencia, l->Padronizacao, pagina);
}

// Stored first: if writing throws, the rule in use and the table remain as they were. The lines
// need no new reading, as completeness is worked out from the counts they hold.
void TPaginaCobertura::setRegra(const Cobertura::TRegra& Regra)
{
    Cobertura::GravarRegra(FGlobal->AppDir(), Regra);
    FRegra = Regra;
    Preencher();
}

void TPaginaCobertura::btCoberturaRegraClick()
{
    QDialog d(this);
    d.setObjectName(u"frmRegraCobertura"_s);
    d.setWindowTitle(u"Regra de completa"_s);
    auto* form = new QFormLayout(&d);
    form->addRow(new QLabel(u"Uma padronização está completa quando tem pelo menos:"_s, &d));
    // Names, labels and limits run parallel in the order of TTipo, with one entry for each of
    // NumTipos; a new kind must be added to all three.
    const char* const nomes[] = {"spnRegraFoto", "spnRegraDetalhes", "spnRegraInformativos",
                                 "spnRegraGiro360", "spnRegraVideos"};
    const QString rotulos[] = {u"Foto (0 ou 1)"_s, u"Detalhes de imagem"_s, u"Informativos"_s,
                               u"Quadros do 360º (de 25)"_s, u"Vídeos"_s};
    const int maximos[] = {1, 999, 999, 25, 999};
    QSpinBox* spins[Cobertura::NumTipos];
    for (int i = 0; i < Cobertura::NumTipos; ++i) {
        spins[i] = new QSpinBox(&d);
        spins[i]->setObjectName(QString::fromLatin1(nomes[i]));
        // The range comes before the value: a spin box starts at 0 to 99, so a stored 120 would be
        // cut to 99.
        spins[i]->setRange(0, maximos[i]);
        spins[i]->setValue(FRegra.Minimo[i]);
        form->addRow(rotulos[i], spins[i]);
    }
    form->addRow(new QLabel(u"(0: não exigido)"_s, &d));
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    botoes->button(QDialogButtonBox::Ok)->setText(u"Gravar"_s);
    botoes->button(QDialogButtonBox::Cancel)->setText(u"Cancelar"_s);
    connect(botoes, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    form->addRow(botoes);
    if (d.exec() != QDialog::Accepted)
        return;
    // Collected in a separate rule, so FRegra isn't touched until setRegra has stored it.
    Cobertura::TRegra r;
    for (int i = 0; i < Cobertura::NumTipos; ++i)
        r.Minimo[i] = spins[i]->value();
    try {
        setRegra(r);
    } catch (const std::exception& e) {
        Mensagens::Erro(QString::fromUtf8(e.what()), this);
    }
}
