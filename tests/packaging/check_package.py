#!/usr/bin/env python3
"""Builds the Debian package from a build folder and checks it with Debian's own tools.

Usage: check_package.py BUILD_DIR DOCS_DIR

- the package's name, version and architecture, its file list and file modes;
- its Depends: every library a program or module links comes from a package it depends on,
  and every library ldd shows is reached through those dependencies;
- lintian reports no error; appstreamcli accepts the metainfo, desktop-file-validate the
  desktop file;
- orvenda-cli's manual page has every command of its help, and its bash completion offers
  the commands, the values of options and date words the program takes.
A tool that is missing skips its part; without dpkg-deb or cpack the whole test skips (77).
"""

import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message)


def run(*args, **kwargs):
    kwargs.setdefault("capture_output", True)
    kwargs.setdefault("text", True)
    return subprocess.run(list(args), check=False, **kwargs)


def cmake_cache(build, name):
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
        for line in f:
            if line.startswith(name + ":"):
                return line.split("=", 1)[1].strip()
    return ""


def cpack_value(build, name):
    with open(os.path.join(build, "CPackConfig.cmake"), encoding="utf-8") as f:
        m = re.search(r'set\(%s "([^"]*)"\)' % name, f.read())
    return m.group(1) if m else ""


def build_package(build, out):
    cpack = os.path.join(os.path.dirname(cmake_cache(build, "CMAKE_COMMAND")), "cpack")
    if not os.access(cpack, os.X_OK):
        cpack = shutil.which("cpack")
    result = run(cpack, "-G", "DEB", "--config", os.path.join(build, "CPackConfig.cmake"),
                 "-B", out, cwd=build)
    if result.returncode != 0:
        print(result.stdout, result.stderr)
        sys.exit("cpack failed")
    debs = glob.glob(os.path.join(out, "*.deb"))
    if len(debs) != 1:
        sys.exit("cpack made %s" % debs)
    return debs[0]


REQUIRED = [
    "usr/bin/orvenda", "usr/bin/orvenda-cli", "usr/bin/countdown", "usr/bin/snipdrop",
    "usr/lib/orvenda/orvenda_sound.so", "usr/lib/orvenda/orvenda_charts.so",
    "usr/lib/orvenda/orvenda_print.so",
    "usr/share/orvenda/alarm.wav", "usr/share/orvenda/fanfare.wav",
    "usr/share/orvenda/help/topic100.html",
    "usr/share/applications/orvenda.desktop",
    "usr/share/metainfo/com.quillmere.orvenda.metainfo.xml",
    "usr/share/icons/hicolor/scalable/apps/orvenda.svg",
    "usr/share/icons/hicolor/48x48/apps/orvenda.png",
    "usr/share/man/man1/orvenda.1.gz", "usr/share/man/man1/orvenda-cli.1.gz",
    "usr/share/man/man1/countdown.1.gz", "usr/share/man/man1/snipdrop.1.gz",
    "usr/share/bash-completion/completions/orvenda-cli",
    "usr/share/doc/orvenda/copyright", "usr/share/doc/orvenda/changelog.gz",
]
ALLOWED = re.compile(r"^usr/(bin/[^/]+|lib/orvenda/[^/]+\.so|share/(orvenda|applications|"
                     r"metainfo|icons/hicolor|man/man1|bash-completion/completions|"
                     r"doc/orvenda)/.+)$")
# The user's data never goes into the package.
DATA_FILE = re.compile(r"(\.grd|\.arb|\.AR[2-6]|category\.(xxx|yyy)|\.ini)$")


def check_files(deb):
    listing = run("dpkg-deb", "-c", deb).stdout.splitlines()
    files = {}
    for line in listing:
        parts = line.split(None, 5)
        mode, owner, path = parts[0], parts[1], parts[5].split(" -> ")[0]
        path = path[2:] if path.startswith("./") else path
        if owner != "root/root":
            fail("%s is owned by %s" % (path, owner))
        if mode.startswith("-"):
            files[path] = mode
    for path in REQUIRED:
        if path not in files:
            fail("the package lacks " + path)
    for path, mode in files.items():
        if not ALLOWED.match(path):
            fail("%s is outside the install layout" % path)
        if DATA_FILE.search(path):
            fail("%s is a data file" % path)
        want = "-rwxr-xr-x" if path.startswith("usr/bin/") else "-rw-r--r--"
        if path.startswith("usr/lib/orvenda/"):
            want = mode if mode in ("-rw-r--r--", "-rwxr-xr-x") else want
        if mode != want:
            fail("%s has mode %s, not %s" % (path, mode, want))
    print("files: %d, all in the install layout" % len(files))


def dependency_names(field):
    names = []
    for item in field.split(","):
        names.append([alt.split()[0].split(":")[0] for alt in item.split("|") if alt.strip()])
    return names


def installed_dependencies():
    """Installed packages and the packages each one depends on (first installed choice)."""
    out = run("dpkg-query", "-W", "-f",
              "${Package}\t${Status}\t${Depends}, ${Pre-Depends}\t${Provides}\n").stdout
    installed, provided = {}, {}
    for line in out.splitlines():
        package, status, depends, provides = (line.split("\t") + ["", "", ""])[:4]
        if not status.endswith("installed") or " not-installed" in status:
            continue
        installed[package] = depends
        for p in provides.split(","):
            if p.strip():
                provided.setdefault(p.split()[0], package)
    return installed, provided


def closure(roots, installed, provided):
    seen = set()
    todo = list(roots)
    while todo:
        package = todo.pop()
        package = package if package in installed else provided.get(package, package)
        if package in seen:
            continue
        seen.add(package)
        for choices in dependency_names(installed.get(package, "")):
            for choice in choices:
                if choice in installed or choice in provided:
                    todo.append(choice)
                    break
    return seen


def owner_of(path):
    candidates = [path, os.path.realpath(path)]
    for p in list(candidates):
        if p.startswith("/usr/lib/"):
            candidates.append(p[len("/usr"):])
        elif p.startswith("/lib/"):
            candidates.append("/usr" + p)
    for p in candidates:
        result = run("dpkg-query", "-S", p)
        if result.returncode == 0:
            return result.stdout.split(":")[0].strip()
    return None


def check_depends(deb, root):
    depends = run("dpkg-deb", "-f", deb, "Depends").stdout.strip()
    print("Depends: " + depends)
    wanted = {name for choices in dependency_names(depends) for name in choices}
    installed, provided = installed_dependencies()
    reached = closure(wanted, installed, provided)
    elves = sorted(glob.glob(os.path.join(root, "usr/bin/*")) +
                   glob.glob(os.path.join(root, "usr/lib/orvenda/*.so")))
    for elf in elves:
        needed = re.findall(r"NEEDED\s+(\S+)", run("objdump", "-p", elf).stdout)
        paths = {}
        for line in run("ldd", elf).stdout.splitlines():
            m = re.match(r"\s*(\S+) => (\S+)", line)
            if m:
                paths[m.group(1)] = m.group(2)
            if "not found" in line:
                fail("%s: %s" % (os.path.basename(elf), line.strip()))
        for library, path in paths.items():
            package = owner_of(path)
            if package is None:
                fail("%s: no package holds %s" % (os.path.basename(elf), path))
            elif library in needed and package not in wanted:
                fail("%s links %s of %s, which Depends lacks" %
                     (os.path.basename(elf), library, package))
            elif package not in reached:
                fail("%s loads %s of %s, which Depends does not reach" %
                     (os.path.basename(elf), library, package))
    print("Depends covers the libraries of %d programs and modules" % len(elves))


def check_lintian(deb):
    if not shutil.which("lintian"):
        print("SKIP lintian: not installed")
        return
    result = run("lintian", "--tag-display-limit", "0", deb)
    print(result.stdout.strip() or "lintian: no tags")
    for line in result.stdout.splitlines():
        if line.startswith("E:"):
            fail("lintian: " + line)
    if result.returncode not in (0, 1):
        fail("lintian did not run: " + result.stderr.strip())


def check_validators(root):
    metainfo = os.path.join(root, "usr/share/metainfo/com.quillmere.orvenda.metainfo.xml")
    desktop = os.path.join(root, "usr/share/applications/orvenda.desktop")
    if shutil.which("appstreamcli"):
        result = run("appstreamcli", "validate", "--no-net", "--pedantic", metainfo)
        print(result.stdout.strip())
        if result.returncode != 0:
            fail("appstreamcli validate refused the metainfo")
    else:
        print("SKIP appstreamcli: not installed")
    if shutil.which("desktop-file-validate"):
        result = run("desktop-file-validate", desktop)
        if result.returncode != 0 or result.stdout.strip():
            fail("desktop-file-validate: " + (result.stdout + result.stderr).strip())
    else:
        print("SKIP desktop-file-validate: not installed")
    with open(desktop, encoding="utf-8") as f:
        if "\nExec=orvenda\n" not in "\n" + f.read():
            fail("the package's desktop file does not start the installed orvenda")


def cli_commands(cli):
    text = run(cli, "--help", env=dict(os.environ, ORVENDA_HOME="/nonexistent")).stdout
    block = text.split("\nCommands:\n", 1)[1].split("\n\n", 1)[0]
    return [m.group(1) for m in re.finditer(r"^  (\S+)", block, re.M)]


def complete(completion, words):
    """What the completion offers for the words (the last one being completed)."""
    script = ("source /usr/share/bash-completion/bash_completion; source %s; "
              "COMP_WORDS=(%s); COMP_CWORD=%d; COMP_LINE=\"${COMP_WORDS[*]}\"; "
              "COMP_POINT=${#COMP_LINE}; _orvenda_cli; printf '%%s\\n' \"${COMPREPLY[@]}\""
              % (completion, " ".join("'%s'" % w for w in words), len(words) - 1))
    return run("bash", "-c", script).stdout.split()


def check_cli_docs(build, docs):
    cli = os.path.join(build, "bin", "orvenda-cli")
    commands = cli_commands(cli)
    page = run("man", "-l", os.path.join(docs, "orvenda-cli.1"),
               env=dict(os.environ, MANWIDTH="200", MAN_KEEP_FORMATTING="")).stdout
    page = re.sub(".\b", "", page)
    for command in commands:
        if not re.search(r"^\s+orvenda-cli %s\b" % re.escape(command), page, re.M):
            fail("the manual page has no section for 'orvenda-cli %s'" % command)
    warnings = run("groff", "-man", "-ww", "-z", os.path.join(docs, "orvenda-cli.1"))
    if warnings.stderr.strip():
        fail("groff: " + warnings.stderr.strip())
    completion = os.path.join(docs, "orvenda-cli")
    if run("bash", "-n", completion).returncode != 0:
        fail("the completion is no bash script")
    if not os.path.exists("/usr/share/bash-completion/bash_completion"):
        print("SKIP completion: bash-completion not installed")
        return
    offered = complete(completion, ["orvenda-cli", ""])
    if sorted(set(commands) - set(offered)):
        fail("the completion lacks the commands %s" % sorted(set(commands) - set(offered)))
    for words, expected in (
        (["orvenda-cli", "export", ""], {"csv", "html", "ics"}),
        (["orvenda-cli", "day", "--format", ""], {"text", "json", "csv"}),
        (["orvenda-cli", "day", "--fo"], {"--format"}),
        (["orvenda-cli", "range", "today", "tom"], {"tomorrow"}),
        (["orvenda-cli", "help", "tod"], {"todo", "todo-add"}),
    ):
        got = set(complete(completion, words))
        if not expected <= got:
            fail("completing %s offered %s, not %s" % (words, sorted(got), sorted(expected)))
    # Every date word offered is one the program takes.
    dates = complete(completion, ["orvenda-cli", "day", ""])
    if "today" not in dates:
        fail("the completion offers no date words: %s" % dates)
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, ORVENDA_HOME=home, XDG_CONFIG_HOME=home)
        for name, text in (("grid.grd", "6,2\r\n"), ("gridNon.grd", "3,2\r\n")):
            with open(os.path.join(home, name), "w", encoding="ascii") as f:
                f.write(text)
        for word in dates:
            result = run(cli, "day", word, "--all", env=env)
            if result.returncode not in (0, 1):
                fail("orvenda-cli refuses the offered date '%s': %s" %
                     (word, result.stderr.strip()))
    print("completion: %d commands, %d date words" % (len(commands), len(dates)))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    build, docs = sys.argv[1:]
    if not shutil.which("dpkg-deb") or not (shutil.which("cpack") or
                                            cmake_cache(build, "CMAKE_COMMAND")):
        print("SKIP: dpkg-deb or cpack missing")
        return SKIP
    with tempfile.TemporaryDirectory() as out:
        deb = build_package(build, out)
        version = cpack_value(build, "CPACK_PACKAGE_VERSION")
        arch = run("dpkg", "--print-architecture").stdout.strip()
        expected = "orvenda_%s_%s.deb" % (version, arch)
        if os.path.basename(deb) != expected:
            fail("the package is %s, not %s" % (os.path.basename(deb), expected))
        print("package: " + os.path.basename(deb))
        root = os.path.join(out, "root")
        run("dpkg-deb", "-x", deb, root)
        check_files(deb)
        check_depends(deb, root)
        check_validators(root)
        check_lintian(deb)
    check_cli_docs(build, docs)
    if failures:
        print("%d failed" % len(failures))
        return 1
    print("package checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
