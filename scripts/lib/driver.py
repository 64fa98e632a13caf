"""A small driver for the host's automation channel: JSON lines on standard input and output."""
import json
import os
import subprocess
import sys


class HostError(RuntimeError):
    pass


class Host:
    """Starts velmora-desktop --automation and answers requests one at a time."""

    def __init__(self, binary, args=(), env=None):
        self.proc = subprocess.Popen(
            [binary, "--automation", *args],
            stdin=subprocess.PIPE,
            stdout=subprocess.PIPE,
            stderr=sys.stderr,
            env=env if env is not None else os.environ.copy(),
            text=True,
            encoding="utf-8",
            bufsize=1,
        )
        self.next_id = 1
        self.messages = []
        self.wait_for_event("ready")

    def _read(self):
        line = self.proc.stdout.readline()
        if not line:
            raise HostError("the host closed its output")
        return json.loads(line)

    def wait_for_event(self, name):
        while True:
            message = self._read()
            self.messages.append(message)
            if message.get("event") == name:
                return message

    def send(self, op, **params):
        """Sends a request without waiting for its response (a promise call that settles
        later); answers its id."""
        request_id = self.next_id
        self.next_id += 1
        self.proc.stdin.write(json.dumps({"id": request_id, "op": op, **params}) + "\n")
        self.proc.stdin.flush()
        return request_id

    def request(self, op, **params):
        request_id = self.send(op, **params)
        while True:
            message = self._read()
            if message.get("id") == request_id:
                if not message.get("ok"):
                    raise HostError(f"{op}: {message.get('error')}")
                return message.get("result")
            self.messages.append(message)

    def wait_for_response(self, request_id):
        """The response to a request sent earlier with send()."""
        for message in self.messages:
            if message.get("id") == request_id and "event" not in message:
                return message
        while True:
            message = self._read()
            self.messages.append(message)
            if message.get("id") == request_id:
                return message

    def quit(self):
        try:
            self.request("quit")
        except HostError:
            pass
        self.proc.wait(timeout=10)
