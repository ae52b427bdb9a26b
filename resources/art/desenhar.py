#!/usr/bin/env python3
"""Writes Galvora's artwork as SVG files into ../svg (run by hand after changing a drawing).

One palette and one line weight for every icon: 24-unit grid, 2-unit rounded strokes,
slate-blue lines with a blue accent; status colours green (ok) and red (delete/cancel).
The PNG sizes are fixed in ../CMakeLists.txt; the SVG sources are the only artwork kept.
"""
import os

INK = "#2B4C6F"      # lines
ACC = "#3D8BD8"      # accent fill
ACC_L = "#D6E6F5"    # light accent
OK = "#2E9B57"
RED = "#D0473C"
AMBER = "#E8A33D"
FONT = "DejaVu Sans, Verdana, sans-serif"

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "svg")


def svg(w, h, body, vb=None):
    vb = vb or f"0 0 {w} {h}"
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="{vb}">\n'
            f'{body}\n</svg>\n')


def icon(body, color=INK):
    """A 24-unit line icon."""
    return svg(24, 24, f'<g fill="none" stroke="{color}" stroke-width="2" '
                       f'stroke-linecap="round" stroke-linejoin="round">{body}</g>')


def write(name, text):
    with open(os.path.join(OUT, name + ".svg"), "w", encoding="utf-8") as f:
        f.write(text)


# ---- shapes reused by several icons ---------------------------------------------------------
PICTURE = ('<rect x="3" y="5" width="18" height="14" rx="2"/>'
           f'<circle cx="8.5" cy="10" r="1.6" fill="{ACC}" stroke="none"/>'
           '<path d="M4 17l5-5 3.5 3.5L15 13l5 4.5"/>')
TRASH = ('<path d="M4 7h16"/><path d="M9 7V4.5h6V7"/>'
         f'<path d="M6 7l1 13h10l1-13" fill="{ACC_L}"/><path d="M10 11v6M14 11v6"/>')
PLUS_CIRCLE = f'<circle cx="12" cy="12" r="9" fill="{ACC_L}"/><path d="M12 8v8M8 12h8"/>'
LENS = f'<circle cx="10.5" cy="10.5" r="6" fill="{ACC_L}"/><path d="M15 15l5.5 5.5"/>'
STACK = (f'<rect x="4" y="13" width="16" height="7" rx="1.5" fill="{ACC_L}"/>'
         '<path d="M6 10h12M8 6.5h8"/>')
CHECK = '<path d="M5 12.5l4.5 4.5L19 7.5"/>'
CROSS = '<path d="M6.5 6.5l11 11M17.5 6.5l-11 11"/>'
EYE = (f'<path d="M2.5 12s3.5-6.5 9.5-6.5 9.5 6.5 9.5 6.5-3.5 6.5-9.5 6.5S2.5 12 2.5 12z" fill="{ACC_L}"/>'
       '<circle cx="12" cy="12" r="3"/>')
TRAY_UP = '<path d="M4 15v4h16v-4"/><path d="M12 15V4M7.5 8.5L12 4l4.5 4.5"/>'
TRAY_DOWN = '<path d="M4 15v4h16v-4"/><path d="M12 4v11M7.5 10.5L12 15l4.5-4.5"/>'
FILM = (f'<rect x="3" y="4" width="18" height="16" rx="2" fill="{ACC_L}"/>'
        '<path d="M7 4v16M17 4v16M3 8h4M3 12h4M3 16h4M17 8h4M17 12h4M17 16h4"/>')
ROTATE = ('<path d="M20 12a8 8 0 1 1-2.3-5.7"/><path d="M20 4.5v4h-4"/>')


def icons():
    flat = {
        # page tabs of the main window
        "fotos": (f'<path d="M3 8.5A1.5 1.5 0 0 1 4.5 7H7l1.5-2.5h7L17 7h2.5A1.5 1.5 0 0 1 21 8.5v9'
                  f'A1.5 1.5 0 0 1 19.5 19h-15A1.5 1.5 0 0 1 3 17.5z" fill="{ACC_L}"/>'
                  '<circle cx="12" cy="13" r="3.6"/>'),
        "detalhes": ('<rect x="2.5" y="4" width="14" height="11" rx="1.5"/>'
                     '<path d="M3.5 13.5l4-4 3 3"/>'
                     f'<circle cx="16" cy="15" r="4" fill="{ACC_L}"/><path d="M19 18l2.5 2.5"/>'),
        "caixas": (f'<path d="M12 3l8 4.5v9L12 21l-8-4.5v-9z" fill="{ACC_L}"/>'
                   '<path d="M4 7.5l8 4.5 8-4.5M12 12v9"/><path d="M8 5.3l8 4.5"/>'),
        "marketing": (f'<path d="M4 10v4a1 1 0 0 0 1 1h3l7 4V5L8 9H5a1 1 0 0 0-1 1z" fill="{ACC_L}"/>'
                      '<path d="M8 15l1.5 5h2.5l-1-4.5"/><path d="M18.5 9.5a3.5 3.5 0 0 1 0 5"/>'),
        # tool column
        "pesquisar": LENS,
        "adicionar": PLUS_CIRCLE,
        "excluir": TRASH,
        # the trash window: a bin with an arrow bringing something back out
        "lixeira": ('<path d="M4 7h16"/><path d="M9 7V4.5h6V7"/><path d="M6 7l1 13h10l1-13" fill="#D6E6F5"/>'
                    '<path d="M12 17.5v-6.5M9.5 13.5L12 11l2.5 2.5" stroke="#3D8BD8"/>'),
        "agrupar": STACK,
        "seta_baixo": '<path d="M6 9.5l6 6 6-6"/>',
        # player
        "play": f'<path d="M7.5 4.5v15l12-7.5z" fill="{ACC}"/>',
        "stop": f'<rect x="6" y="6" width="12" height="12" rx="1.5" fill="{ACC}"/>',
        "voltar": f'<path d="M12 6.5v11L4 12z" fill="{ACC}"/><path d="M20 6.5v11L12 12z" fill="{ACC}"/>',
        "avancar": f'<path d="M12 6.5v11l8-5.5z" fill="{ACC}"/><path d="M4 6.5v11l8-5.5z" fill="{ACC}"/>',
        "subir": TRAY_UP,
        # dialog buttons
        "salvar": (f'<path d="M4 4h13l3 3v13H4z" fill="{ACC_L}"/><path d="M8 4v5h7V4"/>'
                   '<rect x="7" y="13" width="10" height="7"/>'),
        "adicionar_pequeno": '<path d="M12 5v14M5 12h14"/>',
        "excluir_pequeno": '<path d="M5 12h14"/>',
        # image editor tool bar
        "editor_abrir": (f'<path d="M3 6.5A1.5 1.5 0 0 1 4.5 5H9l2 2.5h8.5A1.5 1.5 0 0 1 21 9v9.5'
                         f'A1.5 1.5 0 0 1 19.5 20h-15A1.5 1.5 0 0 1 3 18.5z" fill="{ACC_L}"/>'),
        "editor_exportar": ('<path d="M14 4h-8.5A1.5 1.5 0 0 0 4 5.5v13A1.5 1.5 0 0 0 5.5 20h13'
                            'A1.5 1.5 0 0 0 20 18.5V10"/><path d="M11 13L20 4M14.5 4H20v5.5"/>'),
        "editor_recarregar": ROTATE,
        "editor_ajustar": ('<path d="M4 8V4h4M16 4h4v4M20 16v4h-4M8 20H4v-4"/>'
                           f'<rect x="8" y="8" width="8" height="8" rx="1" fill="{ACC_L}"/>'),
        "editor_cortar": '<path d="M6 2v16h16"/><path d="M2 6h16v16"/>',
        # keypad
        "backspace": (f'<path d="M8.5 5H20a1 1 0 0 1 1 1v12a1 1 0 0 1-1 1H8.5L2.5 12z" fill="{ACC_L}"/>'
                      '<path d="M11 9l6 6M17 9l-6 6"/>'),
        "return": '<path d="M19 5v7a2 2 0 0 1-2 2H5"/><path d="M9 10l-4 4 4 4"/>',
        "search": LENS,
    }
    for name, body in flat.items():
        write(name, icon(body))
    write("ok", icon(CHECK, OK).replace('stroke-width="2"', 'stroke-width="2.6"'))
    write("cancelar", icon(CROSS, RED).replace('stroke-width="2"', 'stroke-width="2.6"'))
    write("check", svg(24, 24, f'<circle cx="12" cy="12" r="10.5" fill="{OK}"/>'
                               '<path d="M6.8 12.4l3.4 3.4 7-7.2" fill="none" stroke="#fff" '
                               'stroke-width="2.6" stroke-linecap="round" stroke-linejoin="round"/>'))
    # twenty icons of the main window's action list, in index order
    acoes = [
        ("acao_excluir", TRASH), ("acao_importar", TRAY_DOWN), ("acao_visivel", EYE),
        ("acao_invisivel", EYE + '<path d="M4 4l16 16"/>'), ("acao_imagem", PICTURE),
        ("acao_filme", FILM),
        ("acao_360", ROTATE + f'<text x="11.7" y="15" font-family="{FONT}" font-size="6.5" '
                              f'font-weight="bold" fill="{INK}" stroke="none" text-anchor="middle">360</text>'),
        ("acao_informacao", f'<circle cx="12" cy="12" r="9" fill="{ACC_L}"/><path d="M12 11v6"/>'
                            f'<circle cx="12" cy="7.5" r="1.2" fill="{INK}" stroke="none"/>'),
        ("acao_add", PLUS_CIRCLE), ("acao_pesquisar", LENS), ("acao_cancelar", CROSS),
        ("acao_agrupar", STACK),
        ("acao_colecao", f'<path d="M7 3h10v18l-5-4-5 4z" fill="{ACC_L}"/><path d="M10 8h4"/>'),
        ("acao_grupos", f'<rect x="4" y="4" width="7" height="7" rx="1" fill="{ACC_L}"/>'
                        '<rect x="13" y="4" width="7" height="7" rx="1"/>'
                        '<rect x="4" y="13" width="7" height="7" rx="1"/>'
                        f'<rect x="13" y="13" width="7" height="7" rx="1" fill="{ACC_L}"/>'),
        ("acao_linhas", '<path d="M9 6h11M9 12h11M9 18h11"/>'
                        f'<circle cx="4.5" cy="6" r="1.3" fill="{INK}"/><circle cx="4.5" cy="12" r="1.3" fill="{INK}"/>'
                        f'<circle cx="4.5" cy="18" r="1.3" fill="{INK}"/>'),
        ("acao_marca", f'<path d="M12 3l2.7 5.6 6.1.8-4.5 4.2 1.1 6.1L12 16.8l-5.4 2.9 1.1-6.1-4.5-4.2 6.1-.8z" fill="{ACC_L}"/>'),
        ("acao_nenhum", '<rect x="4" y="4" width="16" height="16" rx="2.5"/>'),
        ("acao_todos", f'<rect x="4" y="4" width="16" height="16" rx="2.5" fill="{ACC_L}"/><path d="M8 12.5l3 3 5-6"/>'),
        ("acao_ok", CHECK),
        ("acao_copiar_imagem", '<rect x="8" y="8" width="13" height="11" rx="1.5" fill="#fff"/>'
                               '<path d="M5 16H4.5A1.5 1.5 0 0 1 3 14.5v-9A1.5 1.5 0 0 1 4.5 4h11A1.5 1.5 0 0 1 17 5.5V6"/>'
                               '<path d="M9 17.5l3.5-3.5 2.5 2.5 2-2 3.5 3.5"/>'),
    ]
    colors = {"acao_excluir": INK, "acao_cancelar": RED, "acao_ok": OK}
    for name, body in acoes:
        write(name, icon(body, colors.get(name, INK)))
    # the four placements of a callout's text box
    for name, (x, y) in {"alinhamento_se": (3, 3), "alinhamento_sd": (17, 3),
                         "alinhamento_ie": (3, 13), "alinhamento_id": (17, 13)}.items():
        write(name, svg(32, 24, f'<rect x="1" y="1" width="30" height="22" rx="2" fill="#fff" stroke="{INK}" stroke-width="1.5"/>'
                                f'<rect x="{x}" y="{y}" width="12" height="8" rx="1" fill="{ACC}"/>'
                                f'<circle cx="16" cy="12" r="2.2" fill="{AMBER}"/>'))


def placeholder(w, h, title, glyph, subtitle=""):
    """A large 'no picture' card: soft background, centred glyph in a circle, caption."""
    s = min(w, h)
    r = s * 0.2
    cx, cy = w / 2, h * 0.44
    k = r * 1.1 / 12
    sub = (f'<text x="{w/2}" y="{cy + r + s*0.22}" font-family="{FONT}" font-size="{s*0.045:.1f}" '
           f'fill="#7A8DA3" text-anchor="middle">{subtitle}</text>') if subtitle else ""
    return svg(w, h, f'''<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">
<stop offset="0" stop-color="#F4F7FB"/><stop offset="1" stop-color="#E3EAF2"/></linearGradient></defs>
<rect width="{w}" height="{h}" fill="url(#g)"/>
<rect x="{s*0.02}" y="{s*0.02}" width="{w - s*0.04}" height="{h - s*0.04}" rx="{s*0.03}" fill="none"
 stroke="#C5D3E2" stroke-width="{max(1, s*0.006):.1f}" stroke-dasharray="{s*0.025:.1f} {s*0.018:.1f}"/>
<circle cx="{cx}" cy="{cy}" r="{r}" fill="#fff" stroke="#C5D3E2" stroke-width="{max(1, s*0.008):.1f}"/>
<g transform="translate({cx - 12*k} {cy - 12*k}) scale({k})" fill="none" stroke="{INK}" stroke-width="1.6"
 stroke-linecap="round" stroke-linejoin="round">{glyph}</g>
<text x="{w/2}" y="{cy + r + s*0.13}" font-family="{FONT}" font-size="{s*0.07:.1f}" font-weight="bold"
 fill="{INK}" text-anchor="middle">{title}</text>{sub}''')


def pictures():
    camera_off = ('<path d="M3 8.5A1.5 1.5 0 0 1 4.5 7H7l1.5-2.5h7L17 7h2.5A1.5 1.5 0 0 1 21 8.5v9'
                  'A1.5 1.5 0 0 1 19.5 19h-15A1.5 1.5 0 0 1 3 17.5z"/><circle cx="12" cy="13" r="3.6"/>'
                  f'<path d="M3 3l18 18" stroke="{RED}"/>')
    write("semimagem", placeholder(1200, 900, "Sem imagem", camera_off, "Nenhuma foto cadastrada"))
    write("detalhe", placeholder(1200, 900, "Detalhe sem imagem", PICTURE,
                                 "Dê um duplo clique para inserir a imagem"))
    write("sem_detalhes", placeholder(1200, 900, "Nenhum detalhe", PICTURE,
                                      "Use \u201cAdicionar\u201d para inserir um detalhe"))
    write("detalhe_thumb", placeholder(220, 165, "Detalhe", PICTURE))
    write("mark_image", placeholder(100, 100, "Imagem", PICTURE))
    write("mark_image_gd", placeholder(640, 610, "Imagem de marketing", PICTURE,
                                       "Dê um duplo clique para inserir a imagem"))
    write("rotate", placeholder(256, 192, "360°", ROTATE))
    write("video", placeholder(256, 256, "Vídeo", f'<circle cx="12" cy="12" r="9" fill="{ACC_L}"/>'
                                                  f'<path d="M10 8.5v7l5.5-3.5z" fill="{ACC}"/>'))
    # callout marker: ring and disc with a plus cut out; recoloured at run time, so only alpha matters
    write("marcador", svg(488, 488, '''<circle cx="244" cy="244" r="226" fill="none" stroke="#fff" stroke-width="28"/>
<path fill="#fff" fill-rule="evenodd" d="M244 60a184 184 0 1 0 0.1 0z
M222 134h44v88h88v44h-88v88h-44v-88h-88v-44h88z"/>'''))
    write("fundo_frame", svg(16, 16, '<rect width="16" height="16" fill="#FFFFFF"/>'
                                     '<rect width="8" height="8" fill="#EEF2F6"/><rect x="8" y="8" width="8" height="8" fill="#EEF2F6"/>'))
    write("aba_check", svg(24, 32, '<path d="M4 17l6 6L20 9" fill="none" stroke="#fff" stroke-width="3.5" '
                                   'stroke-linecap="round" stroke-linejoin="round"/>'))


MARK = (f'<path d="M4 30c8-2 14-9 20-18 3-4 7-6 11-5 2 1 2 4 0 6l-4 4c5 0 11 2 15 7 2 3 1 6-3 6H4z" '
        f'fill="{ACC}"/><path d="M9 30c5-1 9-5 13-10" fill="none" stroke="#fff" stroke-width="2" stroke-linecap="round"/>')


def brand():
    write("logo", svg(82, 60, f'''<g transform="translate(21 2) scale(0.85)">{MARK}</g>
<text x="41" y="52" font-family="{FONT}" font-size="14" font-weight="bold" fill="{INK}" text-anchor="middle"
 letter-spacing="0.5">Galvora</text>'''))
    write("login", svg(297, 483, f'''<defs><linearGradient id="bg" x1="0" y1="0" x2="0" y2="1">
<stop offset="0" stop-color="#274A70"/><stop offset="0.42" stop-color="#1D3957"/><stop offset="0.42" stop-color="#FFFFFF"/>
<stop offset="1" stop-color="#F1F5F9"/></linearGradient></defs>
<rect x="0.5" y="0.5" width="296" height="482" rx="14" fill="url(#bg)" stroke="#1D3957"/>
<g transform="translate(106 48) scale(1.9)">{MARK.replace(ACC, "#FFFFFF").replace('stroke="#fff"', 'stroke="#274A70"')}</g>
<text x="148.5" y="150" font-family="{FONT}" font-size="30" font-weight="bold" fill="#fff" text-anchor="middle"
 letter-spacing="1">Galvora</text>
<text x="148.5" y="174" font-family="{FONT}" font-size="12" fill="#B9CCE0" text-anchor="middle">Catálogo digital de produtos</text>
<text x="30" y="228" font-family="{FONT}" font-size="11" fill="#7A8DA3">Usuário</text>
<rect x="26" y="234" width="245" height="38" rx="6" fill="#fff" stroke="#C5D3E2" stroke-width="1.5"/>
<g transform="translate(37 241)" fill="none" stroke="{INK}" stroke-width="1.8" stroke-linecap="round">
<circle cx="12" cy="8" r="4"/><path d="M4 22c0-4.5 3.6-7.5 8-7.5s8 3 8 7.5"/></g>
<text x="30" y="284" font-family="{FONT}" font-size="11" fill="#7A8DA3">Senha</text>
<rect x="26" y="290" width="245" height="30" rx="6" fill="#fff" stroke="#C5D3E2" stroke-width="1.5"/>
<g transform="translate(39 294) scale(0.9)" fill="none" stroke="{INK}" stroke-width="2" stroke-linecap="round">
<rect x="5" y="11" width="14" height="10" rx="2"/><path d="M8 11V8a4 4 0 0 1 8 0v3"/></g>
<text x="148.5" y="460" font-family="{FONT}" font-size="10" fill="#9AAABB" text-anchor="middle">F1: entrar com o usuário do Windows</text>'''))
    write("login_botao", svg(253, 39, f'''<defs><linearGradient id="b" x1="0" y1="0" x2="0" y2="1">
<stop offset="0" stop-color="#4A98E3"/><stop offset="1" stop-color="#2F78C2"/></linearGradient></defs>
<rect x="0.5" y="0.5" width="252" height="38" rx="7" fill="url(#b)" stroke="#2A6AAE"/>
<text x="126.5" y="25" font-family="{FONT}" font-size="15" font-weight="bold" fill="#fff" text-anchor="middle">Entrar</text>'''))
    write("login_fechar", svg(17, 22, '<path d="M3.5 6l10 10M13.5 6l-10 10" fill="none" stroke="#DDE7F1" '
                                      'stroke-width="2.2" stroke-linecap="round"/>'))
    write("atualizacao", svg(89, 81, f'''<path d="M22 58h46a14 14 0 0 0 1-28 20 20 0 0 0-38-5 15 15 0 0 0-9 33z"
 fill="{ACC_L}" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>
<path d="M44.5 34v30M34 54l10.5 10.5L55 54" fill="none" stroke="{ACC}" stroke-width="4.5" stroke-linecap="round" stroke-linejoin="round"/>'''))
    write("carregando", svg(364, 341, f'''<defs><linearGradient id="s" x1="0" y1="0" x2="1" y2="1">
<stop offset="0" stop-color="#2C5580"/><stop offset="1" stop-color="#172F49"/></linearGradient></defs>
<rect width="364" height="341" fill="url(#s)"/>
<circle cx="300" cy="40" r="110" fill="#fff" opacity="0.05"/><circle cx="40" cy="300" r="90" fill="#fff" opacity="0.04"/>
<g transform="translate(128 56) scale(2.3)">{MARK.replace(ACC, "#FFFFFF").replace('stroke="#fff"', 'stroke="#2C5580"')}</g>
<text x="182" y="176" font-family="{FONT}" font-size="34" font-weight="bold" fill="#fff" text-anchor="middle" letter-spacing="1">Galvora</text>
<text x="182" y="202" font-family="{FONT}" font-size="13" fill="#B9CCE0" text-anchor="middle">Catálogo digital de produtos</text>'''))


def estilos():
    # style of TKvButton: the three named parts and their settings
    with open(os.path.join(OUT, "..", "ukvbuttonstyle.json"), "w", encoding="utf-8") as f:
        f.write('{\n  "Area": {"fill": "none", "stroke": "none"},\n'
                '  "Image": {"align": "top", "width": 97, "height": 72},\n'
                '  "Text": {"color": "#000000"}\n}\n')


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    icons()
    pictures()
    brand()
    estilos()
