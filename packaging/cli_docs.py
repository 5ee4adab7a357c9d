#!/usr/bin/env python3
"""Writes the manual page and the bash completion of orvenda-cli from its own help texts.

Usage: cli_docs.py ORVENDA_CLI VERSION OUT_DIR

The program is asked for `--help` and for `COMMAND --help` of every command its help lists,
so the page and the completion say what the program says and follow every change of it.
Writes OUT_DIR/orvenda-cli.1 and OUT_DIR/orvenda-cli (the completion).
"""

import os
import re
import subprocess
import sys


def run_help(program, *args):
    env = dict(os.environ)
    # The texts do not depend on the data folder; keep the run away from the user's.
    env["ORVENDA_HOME"] = "/nonexistent/orvenda-docs"
    env["QT_QPA_PLATFORM"] = "offscreen"
    result = subprocess.run([program, *args, "--help"], capture_output=True, text=True,
                            env=env, timeout=60, check=False)
    if result.returncode != 0 or not result.stdout.strip():
        sys.exit(f"cli_docs.py: '{' '.join([program, *args, '--help'])}' failed: "
                 f"{result.stderr.strip()}")
    return result.stdout


def paragraphs(text):
    """Blocks of lines separated by empty lines."""
    blocks, block = [], []
    for line in text.splitlines():
        if line.strip():
            block.append(line.rstrip())
        elif block:
            blocks.append(block)
            block = []
    if block:
        blocks.append(block)
    return blocks


def parse_top(text):
    lines = text.splitlines()
    usage = lines[0]
    summary = lines[1] if len(lines) > 1 else ""
    commands = []  # (name, synopsis, description)
    other = []  # paragraphs other than the command list
    for block in paragraphs("\n".join(lines[2:])):
        if block[0].rstrip(":") == "Commands":
            for line in block[1:]:
                m = re.match(r"^  (\S.*?)(?:\s{2,}(\S.*))?$", line)
                if m and not line.startswith("   "):
                    synopsis = m.group(1)
                    commands.append([synopsis.split()[0], synopsis, m.group(2) or ""])
                elif commands:
                    commands[-1][2] = (commands[-1][2] + " " + line.strip()).strip()
        else:
            other.append(block)
    if not commands:
        sys.exit("cli_docs.py: no commands found in the help text")
    return usage, summary, commands, other


OPTION = re.compile(r"^  (?:(-\w), )?(--[\w-]+)(?: ([A-Z][A-Z_]*))?(?:\s{2,}(.*))?$")


def parse_command(text):
    lines = text.splitlines()
    usage = lines[0]
    options = []  # [short, long, value, description]
    body = []  # paragraphs and option lists in their order: ("text", lines) / ("options", list)
    for block in paragraphs("\n".join(lines[1:])):
        if OPTION.match(block[0]):
            items = []
            for line in block:
                m = OPTION.match(line)
                if m:
                    items.append([m.group(1), m.group(2), m.group(3), m.group(4) or ""])
                elif items:
                    items[-1][3] = (items[-1][3] + " " + line.strip()).strip()
            options.extend(items)
            body.append(("options", items))
        else:
            body.append(("text", block))
    positional = usage.split()[3:] if usage.startswith("Usage: ") else []
    positional = [p for p in positional if not p.startswith("[OPTION")]
    return usage, options, body, positional


def text_block(lines):
    """A paragraph of the help; a line that starts with a label ("Exit status:",
    "Example:") starts a paragraph of its own, as it does on the screen."""
    out = [".PP"]
    for i, line in enumerate(lines):
        line = line.strip()
        if i > 0 and re.match(r"^[A-Z][a-z]+( [a-z]+)?: ", line):
            out.append(".PP")
        out.append(roff(line))
    return out


def roff(text):
    text = text.replace("\\", "\\e")
    # An option or a minus sign is written as a minus, not as a hyphen.
    text = re.sub(r"(?<![\w-])-(?=[\w-])", r"\\-", text)
    text = re.sub(r"(?<=\\-)-", r"\\-", text)
    if text.startswith((".", "'")):
        text = "\\&" + text
    return text


def man_page(version, top, details):
    usage, summary, commands, other = top
    name_line = summary.rstrip(".")
    out = [
        '.TH ORVENDA\\-CLI 1 "" "Orvenda %s" "User Commands"' % version,
        ".SH NAME",
        "orvenda\\-cli \\- " + roff(name_line[0].lower() + name_line[1:]),
        ".SH SYNOPSIS",
    ]
    out.append(".B orvenda\\-cli")
    out.append(roff(usage.split(" ", 2)[2]))
    out.append(".SH DESCRIPTION")
    out.append(roff(summary))
    for block in other:
        out.extend(text_block(block))
    out.append(".SH COMMANDS")
    for name, synopsis, description in commands:
        out.append(".TP")
        out.append(".B " + roff(synopsis))
        out.append(roff(description))
    for name, synopsis, _ in commands:
        cmd_usage, _, body, _ = details[name]
        out.append('.SS "%s"' % roff(cmd_usage.replace("Usage: ", "", 1)))
        for kind, content in body:
            if kind == "text":
                out.extend(text_block(content))
            else:
                for short, long, value, description in content:
                    label = ", ".join(x for x in (short, long) if x)
                    out.append(".TP")
                    out.append("\\fB%s\\fR%s" % (roff(label),
                                                  " \\fI%s\\fR" % value if value else ""))
                    out.append(roff(description))
    out += [
        ".SH ENVIRONMENT",
        ".TP",
        ".B ORVENDA_HOME",
        "The data folder, instead of the one below.",
        ".TP",
        ".B XDG_DATA_HOME",
        "The data folder is \\fI$XDG_DATA_HOME/orvenda\\fR (by default "
        "\\fI~/.local/share/orvenda\\fR).",
        ".TP",
        ".B XDG_CONFIG_HOME",
        "The settings are in \\fI$XDG_CONFIG_HOME/orvenda\\fR (by default "
        "\\fI~/.config/orvenda\\fR), shared with the organiser.",
        ".SH FILES",
        ".TP",
        ".I ~/.local/share/orvenda/grid.grd",
        "The dated tasks.",
        ".TP",
        ".I ~/.local/share/orvenda/gridNon.grd",
        "The to\\-do list.",
        ".SH SEE ALSO",
        ".BR orvenda (1),",
        ".BR countdown (1),",
        ".BR snipdrop (1)",
    ]
    return "\n".join(out) + "\n"


WEEKDAYS = ["monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"]


def date_words(other):
    """The words the help names for dates (today, tomorrow, ...; the weekdays)."""
    for block in other:
        text = " ".join(line.strip() for line in block)
        if text.startswith("Dates:"):
            first = text[len("Dates:"):].split(".")[0]
            words = []
            for item in re.split(r",\s*", first):
                item = item.strip()
                if re.fullmatch(r"[a-z]+", item):
                    words.append(item)
                elif "weekday" in item:
                    words.extend(WEEKDAYS)
            return words
    return []


def value_words(description):
    """The values an option's help lists: "text (default), json or csv; ..." gives three."""
    first = re.sub(r"\([^)]*\)", "", description.split(";")[0]).strip()
    items = [i.strip() for i in re.split(r",\s*|\s+or\s+", first)]
    if len(items) > 1 and all(re.fullmatch(r"[a-z]+", i) for i in items):
        return items
    return []


def shell_words(words):
    return " ".join(words)


def completion(top, details):
    _, _, commands, other = top
    names = [c[0] for c in commands]
    lines = [
        "# bash completion for orvenda-cli; made from its help texts by cli_docs.py.",
        "_orvenda_cli()",
        "{",
        "    local cur prev words cword",
        "    _init_completion || return",
        "    local commands='%s'" % shell_words(names + ["help"]),
        "    local dates='%s'" % shell_words(date_words(other)),
        "    if [[ $cword -eq 1 ]]; then",
        '        COMPREPLY=($(compgen -W "$commands --help" -- "$cur"))',
        "        return",
        "    fi",
        '    local command=${words[1]} options="" valued="" positional=""',
        '    case $command in',
        '    help)',
        '        [[ $cword -eq 2 ]] && COMPREPLY=($(compgen -W "%s" -- "$cur"))'
        % shell_words(names),
        '        return',
        '        ;;',
    ]
    value_cases = {}
    for name in names:
        _, options, _, positional = details[name]
        opts = []
        valued = []
        for short, long, value, description in options:
            opts += [x for x in (short, long) if x]
            if value:
                valued += [x for x in (short, long) if x]
                key = (value, tuple(value_words(description)))
                for flag in (short, long):
                    if flag:
                        value_cases.setdefault(key, set()).add(flag)
        kinds = []
        for p in positional:
            p = p.strip("[]").rstrip(".")
            if "|" in p:
                kinds.append("words:" + p.replace("|", " "))
            elif p in ("DATE", "FROM", "TO"):
                kinds.append("date")
            elif p == "FILE":
                kinds.append("file")
            elif p == "TIME":
                kinds.append("time")
            else:
                kinds.append("none")
        lines += [
            "    %s)" % name,
            '        options="%s"' % shell_words(opts),
            '        valued="%s"' % shell_words(valued),
            '        positional="%s"' % "|".join(k.replace(" ", ",") for k in kinds),
            "        ;;",
        ]
    lines += [
        "    *)",
        "        return",
        "        ;;",
        "    esac",
        "    # The value of an option.",
        "    if [[ $prev == -* && \" $valued \" == *\" $prev \"* ]]; then",
        "        case $prev in",
    ]
    for (value, words), flags in sorted(value_cases.items(), key=lambda kv: sorted(kv[1])):
        pattern = "|".join(sorted(flags))
        if words:
            action = 'COMPREPLY=($(compgen -W "%s" -- "$cur"))' % shell_words(words)
        elif value == "FILE":
            action = "_filedir"
        elif value == "NAME":
            action = "_orvenda_cli_categories"
        else:
            action = ":"
        lines += ["        %s)" % pattern, "            %s" % action, "            ;;"]
    lines += [
        "        esac",
        "        return",
        "    fi",
        '    if [[ $cur == -* ]]; then',
        '        COMPREPLY=($(compgen -W "$options" -- "$cur"))',
        "        return",
        "    fi",
        "    # Which positional argument this is: the words after the command that are not",
        "    # options or their values.",
        "    local i n=0",
        "    for ((i = 2; i < cword; i++)); do",
        '        if [[ ${words[i]} == -* ]]; then',
        '            [[ " $valued " == *" ${words[i]} "* ]] && ((i++))',
        "            continue",
        "        fi",
        "        ((n++))",
        "    done",
        "    local kind",
        "    IFS='|' read -ra kinds <<<\"$positional\"",
        '    kind=${kinds[n]:-none}',
        '    case $kind in',
        "    date)",
        '        COMPREPLY=($(compgen -W "$dates" -- "$cur"))',
        "        ;;",
        "    file)",
        "        _filedir",
        "        ;;",
        "    words:*)",
        '        local choices=${kind#words:}',
        '        COMPREPLY=($(compgen -W "${choices//,/ }" -- "$cur"))',
        "        ;;",
        "    esac",
        "}",
        "",
        "# The categories of the organiser's category list, for --category.",
        "_orvenda_cli_categories()",
        "{",
        '    local folder=${ORVENDA_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/orvenda}',
        '    [[ -r $folder/category.xxx ]] || return',
        "    local IFS=$'\\n'",
        "    COMPREPLY=($(compgen -W \"$(tr -d '\\r' <\"$folder/category.xxx\")\" -- \"$cur\"))",
        "}",
        "",
        "complete -F _orvenda_cli orvenda-cli",
    ]
    return "\n".join(lines) + "\n"


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    program, version, out_dir = sys.argv[1:]
    top = parse_top(run_help(program))
    details = {name: parse_command(run_help(program, name)) for name, _, _ in top[2]}
    os.makedirs(out_dir, exist_ok=True)
    for name, text in (("orvenda-cli.1", man_page(version, top, details)),
                       ("orvenda-cli", completion(top, details))):
        path = os.path.join(out_dir, name)
        with open(path + ".tmp", "w", encoding="utf-8") as f:
            f.write(text)
        os.replace(path + ".tmp", path)


if __name__ == "__main__":
    main()
