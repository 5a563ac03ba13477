#!/usr/bin/env python3
"""Include rules: dependencies between the folders of src/ run one way.

usage: tools/check-includes.py [PROJECT_DIR]

The layers, lowest first. A file may include headers of its own layer and of the layers listed
before it, never of a layer listed after it:

    platform/engine  platform/services   the engine, the platform services and the content bundle
    platform/bundles                     files: nothing of the game
    core/base                            logging, singletons, registry, event bus, constants
    data/values                          tracked values and the records built of them
    ui                                   easing curves and layout helpers for building screens
    core/tasks                           the task framework
    core/windows                         windows, blocker, transitions, object pool
    data                                 tracked values, the storage document, local files
    analytics                            analytics events and the product log
    backend                              request queue, account loading, remote configuration
    content                              bundles, manifests, the downloaded-content record
    economy                              currencies on screen, timers, shop, ads
    social                               sign-in services
    core/player                          the player, its states, the scene pattern
    story                                graph, loading, node adapters, episode player, text
    customisation                        the screens that change the heroine's look
    menus                                main menu, season wheel, calendar, settings, gallery
    core/flow                            application object, start-up, scene registration
    apps                                 the front ends, the server, the packer

Further rules:
  - platform/ includes nothing of the game; platform/services and platform/bundles include
    nothing of platform/engine either.
  - story/graph and story/loading (the story model and its readers, which the content packer
    links alone) include no engine header and nothing of story/nodes, story/player, story/text
    or story/appearance.
  - nothing in src/ includes a header of apps/.
Exits 1 and lists every include that breaks a rule.
"""
import os
import re
import sys

LAYERS = [
    ['platform/engine', 'platform/services', 'platform/bundles'],
    ['core/base'],
    ['data/values'],
    ['ui'],
    ['core/tasks'],
    ['core/windows'],
    ['data'],
    ['analytics'],
    ['backend'],
    ['content'],
    ['economy'],
    ['social'],
    ['core/player'],
    ['story'],
    ['customisation'],
    ['menus'],
    ['core/flow'],
]
RANK = {folder: rank for rank, group in enumerate(LAYERS) for folder in group}
ENGINE_FREE = ('story/graph/', 'story/loading/')
ENGINE_FREE_MAY_INCLUDE = ('story/graph/', 'story/loading/', 'core/base/Dbg.h',
                           'core/base/NodeRecords.h', 'core/base/TransitionMaterial.h',
                           'core/base/TransitionMode.h', 'data/values/', 'platform/services/',
                           'platform/engine/Color.h')
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder_of(rel):
    """The layer folder of a path relative to src/, or None for a path outside the layers."""
    for folder in sorted(RANK, key=len, reverse=True):
        if rel.startswith(folder + '/'):
            return folder
    return None


def problems(root):
    src = os.path.join(root, 'src')
    files = set()
    for d, _, names in os.walk(src):
        for name in names:
            if name.endswith(('.h', '.hpp', '.cpp')):
                files.add(os.path.relpath(os.path.join(d, name), src))
    for rel in sorted(files):
        text = open(os.path.join(src, rel), encoding='utf-8', errors='replace').read()
        mine = folder_of(rel)
        for target in INCLUDE.findall(text):
            if target not in files:
                if os.path.exists(os.path.join(root, 'apps')) and any(
                        os.path.exists(os.path.join(root, 'apps', app, 'lib', target))
                        for app in os.listdir(os.path.join(root, 'apps'))):
                    yield f'{rel}: includes "{target}" of apps/'
                continue
            theirs = folder_of(target)
            if mine is None or theirs is None:
                yield f'{rel}: "{target}": a file outside the listed layers'
            elif RANK[theirs] > RANK[mine]:
                yield f'{rel}: includes "{target}" ({theirs} lies above {mine})'
            elif mine.startswith('platform/') and theirs == 'platform/engine' and mine != theirs:
                yield f'{rel}: includes "{target}" (only the engine knows the engine)'
            elif rel.startswith(ENGINE_FREE) and not target.startswith(ENGINE_FREE_MAY_INCLUDE):
                yield f'{rel}: includes "{target}" (the story model and formats need no engine)'


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..')
    found = list(problems(root))
    for line in found:
        print(line)
    print(f'include rules: {len(found)} problems')
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
