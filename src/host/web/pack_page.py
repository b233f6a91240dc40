#!/usr/bin/env python3
"""Writes the game's page from velixor.html: its style, its script and the sound worklet put
inside it, the program beside it (velixor.js) or, with --single-file, inside it as well, so that
one file plays from disk and offline. --icon puts a PNG into the page's head as its icon.

  pack_page.py --out PAGE [--program velixor.js --single-file] [--icon ICON.png]
"""
import argparse
import base64
import pathlib
import re
import sys

HERE = pathlib.Path(__file__).resolve().parent
MARK = re.compile(r"<!-- velixor:(\w+)(?: ([\w.]+))? -->")


def script_text(text, name):
    # Inside a script element only its end tag can end it early.
    if re.search(r"</script", text, re.IGNORECASE):
        text = re.sub(r"</(script)", r"<\\/\1", text, flags=re.IGNORECASE)
        if re.search(r"</script", text, re.IGNORECASE):
            sys.exit(f"pack_page: {name} cannot be put inside the page")
    return text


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
            if not args.single_file:
                return '<script src="velixor.js"></script>'
            program = pathlib.Path(args.program).read_text("utf-8")
            return "<script>\n" + script_text(program, args.program) + "\n</script>"
        if kind == "icon":
            # Where no icon is given the page names an empty one, so browsers ask for no file.
            href = "data:,"
            if args.icon:
                png = pathlib.Path(args.icon).read_bytes()
                if not png.startswith(b"\x89PNG\r\n\x1a\n"):
                    sys.exit(f"pack_page: {args.icon} is not a PNG")
                href = "data:image/png;base64," + base64.b64encode(png).decode("ascii")
            return f'<link rel="icon" type="image/png" href="{href}">'
        sys.exit(f"pack_page: unknown mark {match.group(0)}")

    template = (HERE / "velixor.html").read_text("utf-8")
    page = MARK.sub(replace, template)
    out = pathlib.Path(args.out)
    out.parent.mkdir(parents=True, exist_ok=True)
    out.write_text(page, "utf-8")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True)
    parser.add_argument("--program", help="velixor.js, for --single-file")
    parser.add_argument("--single-file", action="store_true")
    parser.add_argument("--icon", help="a PNG for the page's icon")
    args = parser.parse_args()
    if args.single_file and not args.program:
        parser.error("--single-file needs --program")
    pack(args)


if __name__ == "__main__":
    main()
