"""The line-based data files of the generators: records of a head line and
indented continuation lines, "#" starting a comment."""


def data_lines(path):
    """Yields (where, text) for each line of path that holds more than a
    comment: where is "PATH:LINE" for messages, text the line without its
    comment and trailing blanks (leading blanks kept: they mark a
    continuation line)."""
    with open(path, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            text = line.split('#', 1)[0].rstrip()
            if text.strip():
                yield '%s:%d' % (path, number), text
