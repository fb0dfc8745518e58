#!/usr/bin/env python3
"""Fails when an #include runs back up the layers, or Qt shows up outside the
window-system code.

From the bottom: the platform interfaces (platform/*.h), then model and
stream, then listview, catalog and app. platform/posix and platform/qt
implement the interfaces; qt and cli are hosts that nothing includes, apart
from the window program's main, which starts the Qt host.

check_layers.py ROOT        checks the tree at ROOT
check_layers.py --self-test plants an upward include in a scratch tree and
                            expects the check to find it
"""
import os
import re
import sys
import tempfile

# Folder -> the folders its files may include from.
INTERFACES = "platform"
ALLOWED = {
    "platform": {"platform"},
    "platform/posix": {"platform", "platform/posix"},
    "platform/qt": {"platform", "platform/qt", "platform/posix"},
    "model": {"model", "platform"},
    "stream": {"stream", "platform"},
    "listview": {"listview", "stream", "model", "platform"},
    "catalog": {"catalog", "listview", "stream", "model", "platform", "resources"},
    "app": {"app", "catalog", "listview", "stream", "model", "platform", "resources"},
    "cli": {"cli", "model", "platform", "platform/posix"},
}
# The one file beside the hosts that may reach into one.
EXTRA = {"app/qorvelw_main.cpp": {"platform/qt", "platform/posix"}}
QT_ALLOWED = ("platform/qt/", "app/qorvelw_main.cpp")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


def folder_of(path):
    """The layer folder an included or including path belongs to."""
    parts = path.split("/")
    if parts[0] == "platform" and len(parts) > 2 and parts[1] in ("posix", "qt"):
        return "platform/" + parts[1]
    return parts[0]


def check(root):
    faults = []
    for layer in ALLOWED:
        directory = os.path.join(root, layer)
        if not os.path.isdir(directory):
            continue
        for name in sorted(os.listdir(directory)):
            if not name.endswith((".h", ".cpp")):
                continue
            relative = layer + "/" + name
            allowed = ALLOWED[layer] | EXTRA.get(relative, set())
            with open(os.path.join(directory, name), encoding="utf-8", errors="replace") as source:
                for number, line in enumerate(source, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    bracket, included = match.groups()
                    where = "%s:%d: " % (relative, number)
                    if bracket == "<":
                        if re.match(r"Q[A-Za-z]*(/|$)|Qt[A-Za-z]*/", included) and not relative.startswith(QT_ALLOWED):
                            faults.append(where + "Qt header <%s> outside the window-system code" % included)
                        continue
                    target = folder_of(included)
                    if target in ALLOWED or target == "resources":
                        if target not in allowed:
                            faults.append(where + "%s may not include \"%s\"" % (layer, included))
    return faults


def self_test():
    with tempfile.TemporaryDirectory() as root:
        for layer in ("model", "catalog"):
            os.makedirs(os.path.join(root, layer))
        with open(os.path.join(root, "catalog", "window.h"), "w") as f:
            f.write('#include "model/entry.h"\n')
        with open(os.path.join(root, "model", "entry.h"), "w") as f:
            f.write('#pragma once\n#include "platform/file_service.h"\n')
        if check(root):
            print("self-test: a tree that keeps to the layers was refused: %s" % check(root))
            return 1
        with open(os.path.join(root, "model", "entry.h"), "a") as f:
            f.write('#include "catalog/window.h"\n')
        with open(os.path.join(root, "catalog", "window.h"), "a") as f:
            f.write("#include <QWidget>\n")
        faults = check(root)
        if len(faults) != 2:
            print("self-test: expected the planted include and the Qt header, found: %s" % faults)
            return 1
    print("self-test: the planted upward include and Qt header were found")
    return 0


def main():
    if len(sys.argv) == 2 and sys.argv[1] == "--self-test":
        return self_test()
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    faults = check(sys.argv[1])
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
