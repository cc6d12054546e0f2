#!/usr/bin/env bash
# The README's examples of output are what the programs print: each "$ command" line of its
# console blocks is run (in a copy of the distribution folder, the block's commands one after the
# other in one shell, so that "echo $?" and files written carry on), and what it prints, standard
# error with standard output, must be the lines under it. A line "..." stands for any lines.
# Usage: readme_examples.sh DIST_FOLDER README
set -u
DIST=$(cd "$1" && pwd)
README=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cp -r "$DIST"/. "$WORK"/
failed=0

python3 - "$README" "$WORK" <<'PY' || failed=1
import os, re, subprocess, sys
readme, work = sys.argv[1], sys.argv[2]
text = open(readme, encoding='utf-8').read()
blocks = re.findall(r'```console\n(.*?)```', text, re.S)
bad = 0
for number, block in enumerate(blocks, 1):
    commands, expected = [], []
    for line in block.split('\n')[:-1]:
        if line.startswith('$ '):
            commands.append(line[2:])
            expected.append([])
        elif commands:
            expected[-1].append(line)
    script = ''
    for k, command in enumerate(commands):
        # "cd build/dev/dist": the copy of the distribution folder stands for it.
        if command.startswith('cd '):
            command = 'cd "$WORK"'
        script += '__s=$?; printf "@@@ %d\\n" %d; (exit $__s); { %s; } 2>&1\n' % (k, k, command)
    # The caller's environment (a sanitizer's options among it) but what would choose another data
    # set or folder.
    env = {k: v for k, v in os.environ.items() if k not in ('TARVIK_DATA', 'XDG_DATA_HOME')}
    env.update({'WORK': work, 'HOME': work, 'LANG': 'C.UTF-8'})
    run = subprocess.run(['bash', '-c', script], cwd=work, env=env, capture_output=True, text=True)
    outputs = {}
    current = None
    for line in run.stdout.split('\n'):
        m = re.fullmatch(r'@@@ (\d+)', line)
        if m:
            current = int(m.group(1))
            outputs[current] = []
        elif current is not None:
            outputs[current].append(line)
    for k, command in enumerate(commands):
        got = outputs.get(k, [])
        while got and got[-1] == '':
            got.pop()
        want = expected[k]
        # "..." stands for any lines: match the lines before it at the start, those after it at the
        # end.
        if '...' in want:
            cut = want.index('...')
            ok = got[:cut] == want[:cut] and (cut + 1 == len(want) or got[len(got) - (len(want) - cut - 1):] == want[cut + 1:])
        else:
            ok = got == want
        if not ok:
            bad += 1
            print('FAIL: README console block %d: $ %s' % (number, command))
            print('---- the README says ----')
            print('\n'.join(want))
            print('---- the program prints ----')
            print('\n'.join(got))
sys.exit(1 if bad else 0)
PY
[ "$failed" = 0 ] && echo "README examples: ok"
exit "$failed"
