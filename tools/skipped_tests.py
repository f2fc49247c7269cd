#!/usr/bin/env python3
"""Lists the skipped tests and their reasons from the result files the GoogleTest programs
write (one <ctest entry>.xml each, see ORVALIS_GTEST_OUTPUT): ctest counts a program whose
tests were skipped as passed, and the brief output names no skipped test.
Usage: tools/skipped_tests.py FOLDER"""
import pathlib
import sys
import xml.etree.ElementTree as ET


def main():
    folder = pathlib.Path(sys.argv[1])
    lines = []
    for path in sorted(folder.glob('*.xml')):
        try:
            root = ET.parse(path).getroot()
        except ET.ParseError as error:
            lines.append(f'{path.stem}: the results cannot be read ({error})')
            continue
        for case in root.iter('testcase'):
            if case.get('result') != 'skipped':
                continue
            reasons = []
            for skipped in case.iter('skipped'):
                location, _, message = (skipped.text or skipped.get('message', '')).partition('\n')
                reasons.append(' '.join(message.split()) or '(no reason given) at ' + location)
            lines.append(f"{path.stem}: {case.get('classname')}.{case.get('name')}: {'; '.join(reasons)}")
    if lines:
        print(f'{len(lines)} skipped test{"s" if len(lines) != 1 else ""}:')
        for line in lines:
            print('  ' + line)
    else:
        print('No test was skipped.')


if __name__ == '__main__':
    main()
