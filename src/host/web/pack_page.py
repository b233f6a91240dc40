#!/usr/bin/env python3
"""Writes the game's page from velixor.html: its style, its script and the sound worklet put
inside it. The served page loads the program beside it (velixor.js and velixor.wasm) and is an
app a browser may install: its manifest, its service worker and its icons are written beside it
too. With --single-file the program and its wasm go inside the page instead, so that one file
plays from disk and offline. --icon puts a PNG into the page's head as its icon; --app-icons
names the app's icons of 192 and 512 pixels.

  pack_page.py --out PAGE --program velixor.js [--single-file] [--icon ICON.png]
               [--app-icons 192.png 512.png]
"""
import argparse
import base64
import hashlib
import json
import pathlib
import re
import shutil
import sys

HERE = pathlib.Path(__file__).resolve().parent
MARK = re.compile(r"<!-- velixor:(\w+)(?: ([\w.]+))? -->")
APP_SIZES = (192, 512)
MANIFEST = "velixor.webmanifest"
WORKER = "velixor-sw.js"


def script_text(text, name):
    # Inside a script element only its end tag can end it early.
    if re.search(r"</script", text, re.IGNORECASE):
        text = re.sub(r"</(script)", r"<\\/\1", text, flags=re.IGNORECASE)
        if re.search(r"</script", text, re.IGNORECASE):
            sys.exit(f"pack_page: {name} cannot be put inside the page")
    return text


def read_png(path):
    png = pathlib.Path(path).read_bytes()
    if not png.startswith(b"\x89PNG\r\n\x1a\n"):
        sys.exit(f"pack_page: {path} is not a PNG")
    return png


def wasm_of(program):
    return pathlib.Path(program).with_suffix(".wasm")


def inline_program(program):
    # The wasm goes in as base64 and is handed to the program, which then fetches nothing.
    wasm = base64.b64encode(wasm_of(program).read_bytes()).decode("ascii")
    text = pathlib.Path(program).read_text("utf-8")
    return ("<script>\nModule.wasmBinary = Uint8Array.from(atob('" + wasm +
            "'), function (c) { return c.charCodeAt(0); });\n" +
            script_text(text, str(program)) + "\n</script>")


def pack(args):
    def replace(match):
        kind, name = match.group(1), match.group(2)
        if kind == "style":
            return "<style>\n" + (HERE / name).read_text("utf-8") + "</style>"
        if kind == "script":
            return "<script>\n" + script_text((HERE / name).read_text("utf-8"), name) + "</script>"
        if kind == "worklet":
            source = script_text((HERE / name).read_text("utf-8"), name)
            return ('<script type="text/x-velixor-worklet" id="velixor-tone-worklet">\n' +
                    source + "</script>")
        if kind == "program":
            if args.single_file:
                return inline_program(args.program)
            return '<script src="velixor.js"></script>'
        if kind == "app":
            if args.single_file:
                return ""
            links = f'<link rel="manifest" href="{MANIFEST}">'
            if args.app_icons:
                links += f'\n<link rel="apple-touch-icon" href="icon-{APP_SIZES[0]}.png">'
            return links
        if kind == "install":
            if args.single_file:
                return ""
            return "<script>\n" + script_text((HERE / name).read_text("utf-8"), name) + "</script>"
        if kind == "icon":
            # Where no icon is given the page names an empty one, so browsers ask for no file.
            href = "data:,"
            if args.icon:
                href = "data:image/png;base64," + base64.b64encode(read_png(args.icon)).decode()
            return f'<link rel="icon" type="image/png" href="{href}">'
        sys.exit(f"pack_page: unknown mark {match.group(0)}")

    template = (HERE / "velixor.html").read_text("utf-8")
    page = MARK.sub(replace, template)
    out = pathlib.Path(args.out)
    out.parent.mkdir(parents=True, exist_ok=True)
    out.write_text(page, "utf-8")
    if not args.single_file:
        write_app(args, out, page)


def write_app(args, out, page):
    """The manifest, the icons and the service worker beside the served page."""
    folder = out.parent
    icons = []
    for size, path in zip(APP_SIZES, args.app_icons or []):
        name = f"icon-{size}.png"
        read_png(path)
        shutil.copyfile(path, folder / name)
        icons.append({"src": name, "sizes": f"{size}x{size}", "type": "image/png",
                      "purpose": "any"})
    manifest = {
        "name": "VELIXOR: batalha espacial",
        "short_name": "VELIXOR",
        "description": "Batalha espacial para dois jogadores num só teclado.",
        "lang": "pt",
        "start_url": out.name,
        "scope": "./",
        "display": "standalone",
        "orientation": "any",
        "background_color": "#000000",
        "theme_color": "#000000",
        "icons": icons,
    }
    (folder / MANIFEST).write_text(json.dumps(manifest, ensure_ascii=False, indent=2) + "\n",
                                   "utf-8")
    program = pathlib.Path(args.program)
    files = [out.name, program.name, wasm_of(program).name, MANIFEST] + [i["src"] for i in icons]
    build = hashlib.sha256()
    for name in files:
        build.update((folder / name).read_bytes() if name != out.name else page.encode())
    worker = (HERE / "service_worker.js").read_text("utf-8")
    worker = worker.replace("@BUILD@", build.hexdigest()[:16]).replace("@FILES@", json.dumps(files))
    (folder / WORKER).write_text(worker, "utf-8")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True)
    parser.add_argument("--program", required=True, help="velixor.js, velixor.wasm beside it")
    parser.add_argument("--single-file", action="store_true")
    parser.add_argument("--icon", help="a PNG for the page's icon")
    parser.add_argument("--app-icons", nargs=2, metavar=("PNG192", "PNG512"),
                        help="the installed app's icons")
    args = parser.parse_args()
    pack(args)


if __name__ == "__main__":
    main()
