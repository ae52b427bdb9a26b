/*
 * Fills a combo box with named colour swatches and reports changes of colour rather than of index.
 * The ARGB value in the item data is what counts: Color reads it, IndiceDaCor searches by it, and
 * setColor selects by it, appending an entry when none matches. User choices and setColor both
 * pass through the currentIndexChanged handler, which emits OnChange.
 */
#include "uKvColorComboBox.h"

#include <QPainter>
#include <QPixmap>

using namespace Qt::Literals::StringLiterals;

namespace {
struct TCorNomeada {
    quint32 Cor;
    const char16_t* Nome;
};

// The named colours offered, light to dark within each family.
constexpr TCorNomeada Cores[] = {
    {0xFFFFFFFF, u"Branco"},      {0xFFF5F5DC, u"Bege"},          {0xFFC0C0C0, u"Prata"},
    {0xFF808080, u"Cinza"},       {0xFF525D5F, u"Grafite"},       {0xFF000000, u"Preto"},
    {0xFFFFC0CB, u"Rosa"},        {0xFFFF00FF, u"Magenta"},       {0xFFFF0000, u"Vermelho"},
    {0xFF800000, u"Bordô"},       {0xFFFFFF00, u"Amarelo"},       {0xFFFFD700, u"Dourado"},
    {0xFFFFA500, u"Laranja"},     {0xFFD2691E, u"Chocolate"},     {0xFFA52A2A, u"Marrom"},
    {0xFF00FF00, u"Verde-limão"}, {0xFF008000, u"Verde"},         {0xFF808000, u"Oliva"},
    {0xFF00FFFF, u"Ciano"},       {0xFF008080, u"Azul-petróleo"}, {0xFFADD8E6, u"Azul-claro"},
    {0xFF436A9C, u"Azul-aço"},    {0xFF0000FF, u"Azul"},          {0xFF000080, u"Azul-marinho"},
    {0xFF800080, u"Roxo"},
};
}  // namespace

TKvColorComboBox::TKvColorComboBox(QWidget* parent) : QComboBox(parent)
{
    setIconSize(QSize(28, 14));
    for (const TCorNomeada& c : Cores)
        addItem(Amostra(c.Cor), QString::fromUtf16(c.Nome), QVariant::fromValue<quint32>(c.Cor));
    setCurrentIndex(0);
    // Taken before the connection is made, so filling the list emits nothing and the first
    // comparison is against the initial white.
    FUltima = Color();
    connect(this, &QComboBox::currentIndexChanged, this, [this](int) {
        const quint32 c = Color();
        if (c == FUltima)
            return;
        FUltima = c;
        emit OnChange(c);
    });
}

quint32 TKvColorComboBox::Color() const
{
    const QVariant v = currentData();
    // With no current entry the answer is opaque white.
    return v.isValid() ? v.value<quint32>() : 0xFFFFFFFF;
}

// The match is exact, alpha included: 0x80FF0000 does not find the opaque red 0xFFFF0000.
int TKvColorComboBox::IndiceDaCor(quint32 Value) const
{
    for (int i = 0; i < count(); ++i)
        if (itemData(i).value<quint32>() == Value)
            return i;
    return -1;
}

void TKvColorComboBox::setColor(quint32 Value)
{
    int i = IndiceDaCor(Value);
    if (i < 0) {
        // Eight hex digits padded with zeros, so 0x000000FF is shown as "#000000FF".
        addItem(Amostra(Value), u"#%1"_s.arg(qulonglong(Value), 8, 16, QChar(u'0')).toUpper(),
                QVariant::fromValue<quint32>(Value));
        i = count() - 1;
    }
    setCurrentIndex(i);
}

QIcon TKvColorComboBox::Amostra(quint32 Cor, QSize Tamanho)
{
    QPixmap pm(Tamanho);
    pm.fill(Qt::white);
    QPainter p(&pm);
    const int lado = 4;
    for (int y = 0; y < Tamanho.height(); y += lado)
        for (int x = 0; x < Tamanho.width(); x += lado)
            if ((x / lado + y / lado) % 2)
                p.fillRect(x, y, lado, lado, QColor(0xCC, 0xCC, 0xCC));
    // Drawn over the checkerboard, so an opaque colour hides it and a translucent one lets it
    // show.
    p.fillRect(pm.rect(), QColor::fromRgba(Cor));
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawRect(pm.rect().adjusted(0, 0, -1, -1));
    // The painter must be finished before the pixmap is handed to the icon.
    p.end();
    return QIcon(pm);
}
