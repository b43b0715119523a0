-- Compatibility schema, part 4: application roles. An application role is a NOLOGIN role
-- named in tsql.application_roles, whose password is kept there only as a salted hash that
-- no one but the schema's owner can read. A session takes the role in one transaction of
-- its own, with the password as a bound parameter:
--     SELECT tsql.grant_application_role(?, ?);   -- checks the password, grants the role
--     SET ROLE <the name it returned>;
--     SELECT tsql.revoke_application_role(?);     -- takes the grant back
--     COMMIT;
-- After the commit the session acts as the role while its login is no member of it, so
-- no other session ever sees the membership, and a failure rolls all of it back. The
-- functions run as the schema's owner, which needs CREATEROLE (or superuser) to grant.
--
-- A privileged role is marked so in tsql.application_roles and is closed to every login
-- the layer does not list in tsql.role_login_passwords, and in a repository to everyone
-- while [xPriviledgedRoles] does not register it; a listed login enters it only after the
-- server checked its own password for the role. Only the schema's owner writes the layer's
-- tables, and the repository's can only close a role.

-- The hashes: bcrypt with a salt of its own per password, of the password's SHA-256 (bcrypt
-- reads no more than 72 bytes, a password may be longer).
CREATE EXTENSION IF NOT EXISTS pgcrypto SCHEMA tsql;
DO $$
BEGIN
    IF (SELECT n.nspname FROM pg_extension e JOIN pg_namespace n ON n.oid = e.extnamespace
        WHERE e.extname = 'pgcrypto') <> 'tsql' THEN
        RAISE EXCEPTION 'pgcrypto is installed in another schema than tsql; the application '
                        'roles need it in tsql';
    END IF;
END $$;

ALTER TABLE tsql.application_roles ADD COLUMN IF NOT EXISTS password_hash text;
ALTER TABLE tsql.application_roles
    ADD COLUMN IF NOT EXISTS privileged boolean NOT NULL DEFAULT false;
REVOKE ALL ON tsql.application_roles FROM PUBLIC;

-- A repository made before the mark existed knew its privileged roles from [xPriviledgedRoles]
-- and the logins' passwords alone. Those roles are marked, and so is a role that a drop of
-- that time left behind without its registration but with its logins' passwords: a
-- privileged role the repository does not register admits nobody. Where a table is missing
-- (role_login_passwords is made further down, the repository's by its model) there is
-- nothing to mark from it.
DO $$
BEGIN
    IF to_regclass('tsql.role_login_passwords') IS NOT NULL THEN
        UPDATE tsql.application_roles a SET privileged = true
        WHERE NOT a.privileged
          AND EXISTS (SELECT 1 FROM pg_catalog.pg_roles r WHERE r.rolname = a.role_name)
          AND EXISTS (SELECT 1 FROM tsql.role_login_passwords p
                      WHERE p.role_name = a.role_name::text COLLATE tsql.ci);
    END IF;
    IF to_regclass('dbo.xpriviledgedroles') IS NOT NULL THEN
        EXECUTE 'UPDATE tsql.application_roles a SET privileged = true '
                'WHERE NOT a.privileged '
                '  AND EXISTS (SELECT 1 FROM pg_catalog.pg_roles r WHERE r.rolname = a.role_name) '
                '  AND EXISTS (SELECT 1 FROM dbo.xpriviledgedroles p '
                '              WHERE p.rolename::text = a.role_name::text COLLATE tsql.ci)';
    END IF;
END $$;

-- bcrypt's cost is 10 (2^10 rounds); a hash made with less is made again the next time its
-- password is given.
CREATE OR REPLACE FUNCTION tsql.application_role_hash(role_password text) RETURNS text
LANGUAGE sql VOLATILE SET search_path = pg_catalog, tsql, pg_temp AS $$
SELECT crypt(encode(digest(role_password, 'sha256'), 'hex'), gen_salt('bf', 10))
$$;

CREATE OR REPLACE FUNCTION tsql.application_role_password_matches(role_password text,
                                                                  stored text)
RETURNS boolean LANGUAGE sql STABLE SET search_path = pg_catalog, tsql, pg_temp AS $$
SELECT role_password IS NOT NULL AND stored IS NOT NULL
       AND crypt(encode(digest(role_password, 'sha256'), 'hex'), stored) = stored
$$;

CREATE OR REPLACE FUNCTION tsql.application_role_hash_is_weak(stored text) RETURNS boolean
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog, pg_temp AS $$
SELECT coalesce(substring(stored FROM '^[$]2[a-z]?[$]([0-9]+)[$]')::integer < 10, true)
$$;

-- The application role whose name matches, ignoring case as SQL Server does; NULL when
-- there is none.
CREATE OR REPLACE FUNCTION tsql.application_role_name(application_role text) RETURNS name
LANGUAGE sql STABLE SET search_path = pg_catalog, tsql, pg_temp AS $$
SELECT a.role_name FROM tsql.application_roles a
WHERE a.role_name::text = application_role COLLATE tsql.ci
LIMIT 1
$$;

REVOKE ALL ON FUNCTION tsql.application_role_hash(text),
    tsql.application_role_password_matches(text, text),
    tsql.application_role_hash_is_weak(text), tsql.application_role_name(text)
    FROM PUBLIC;

-- A grant of step 1 lives no longer than its transaction. Each one is noted here, step 3
-- takes the note away, and a check at commit refuses a transaction that still holds the
-- grant: step 1 called on its own, in autocommit, would otherwise leave the login a member
-- of the role for good, visible to every session and past any change of the password.
CREATE TABLE IF NOT EXISTS tsql.application_role_grants (
    role_name name NOT NULL,
    member name NOT NULL
);
REVOKE ALL ON tsql.application_role_grants FROM PUBLIC;

CREATE OR REPLACE FUNCTION tsql.application_role_grant_ended() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, tsql, pg_temp AS $$
BEGIN
    IF EXISTS (SELECT 1 FROM pg_auth_members m
               JOIN pg_roles r ON r.oid = m.roleid
               JOIN pg_roles u ON u.oid = m.member
               WHERE r.rolname = NEW.role_name AND u.rolname = NEW.member) THEN
        RAISE EXCEPTION 'The application role "%" was granted to "%" and not taken back in '
                        'the same transaction.', NEW.role_name, NEW.member
            USING ERRCODE = '28000';
    END IF;
    RETURN NULL;
END $$;
REVOKE ALL ON FUNCTION tsql.application_role_grant_ended() FROM PUBLIC;

DROP TRIGGER IF EXISTS application_role_grant_ends ON tsql.application_role_grants;
CREATE CONSTRAINT TRIGGER application_role_grant_ends
    AFTER INSERT ON tsql.application_role_grants DEFERRABLE INITIALLY DEFERRED
    FOR EACH ROW EXECUTE FUNCTION tsql.application_role_grant_ended();

-- The own passwords of the logins allowed into a privileged role, one per role and login,
-- kept as salted hashes like the roles' passwords; no login reads them. A login without its
-- row here never enters a privileged role.
CREATE TABLE IF NOT EXISTS tsql.role_login_passwords (
    role_name text COLLATE tsql.ci NOT NULL,
    login text COLLATE tsql.ci NOT NULL,
    password_hash text NOT NULL,
    PRIMARY KEY (role_name, login)
);
REVOKE ALL ON tsql.role_login_passwords FROM PUBLIC;

-- A login's right answer to check_role_login_password, good for one activation within a
-- minute.
CREATE TABLE IF NOT EXISTS tsql.role_login_tickets (
    role_name name NOT NULL,
    login name NOT NULL,
    expires timestamptz NOT NULL,
    PRIMARY KEY (role_name, login)
);
REVOKE ALL ON tsql.role_login_tickets FROM PUBLIC;

-- The sessions that entered a privileged role with a ticket, or through another of these
-- sessions of the same login. While one of them is connected, the login's further sessions
-- take the role with the role's password alone: a program hands its role on to the
-- connections it opens later. A session is known by its number and start, so a later
-- session that gets the same number is not taken for it.
CREATE TABLE IF NOT EXISTS tsql.role_login_sessions (
    role_name name NOT NULL,
    login name NOT NULL,
    session_id integer NOT NULL,
    session_start timestamptz NOT NULL,
    PRIMARY KEY (role_name, session_id)
);
REVOKE ALL ON tsql.role_login_sessions FROM PUBLIC;

-- The start of a session, NULL when it has ended or the schema's owner may not see it (the
-- owner sees every session as superuser or as a member of pg_read_all_stats).
CREATE OR REPLACE FUNCTION tsql.application_role_session_start(session_id integer)
RETURNS timestamptz LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
SELECT a.backend_start FROM pg_stat_activity a WHERE a.pid = session_id
$$;
REVOKE ALL ON FUNCTION tsql.application_role_session_start(integer) FROM PUBLIC;

-- Sets the login's password for the role (an empty one is a password too); a null one
-- takes the login's password away. Either way the login's tickets and sessions for the role
-- end. For the schema's owner, who grants it to the administrators of the permissions.
CREATE OR REPLACE FUNCTION tsql.set_role_login_password(application_role text, login_name text,
                                                        login_password text)
RETURNS void LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, tsql, pg_temp
AS $$
BEGIN
    IF coalesce(application_role, '') = '' OR coalesce(login_name, '') = '' THEN
        RAISE EXCEPTION 'A login''s password for a role needs the role and the login.'
            USING ERRCODE = '22023';
    END IF;
    DELETE FROM tsql.role_login_passwords p
    WHERE p.role_name = application_role COLLATE tsql.ci
      AND p.login = login_name COLLATE tsql.ci;
    DELETE FROM tsql.role_login_tickets t
    WHERE t.role_name::text = application_role COLLATE tsql.ci
      AND t.login::text = login_name COLLATE tsql.ci;
    DELETE FROM tsql.role_login_sessions s
    WHERE s.role_name::text = application_role COLLATE tsql.ci
      AND s.login::text = login_name COLLATE tsql.ci;
    IF login_password IS NOT NULL THEN
        INSERT INTO tsql.role_login_passwords (role_name, login, password_hash)
        VALUES (application_role, login_name, tsql.application_role_hash(login_password));
    END IF;
END $$;
REVOKE ALL ON FUNCTION tsql.set_role_login_password(text, text, text) FROM PUBLIC;

-- Checks the session login's own password for the role: 0 the login has none for it (it
-- is not registered), 1 the password is wrong, 2 it is right. A right one leaves the
-- login a ticket for the role, which its next activation of the role takes.
CREATE OR REPLACE FUNCTION tsql.check_role_login_password(application_role text,
                                                          login_password text)
RETURNS integer LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, tsql, pg_temp
AS $$
DECLARE
    stored text;
    found name;
BEGIN
    SELECT p.password_hash INTO stored FROM tsql.role_login_passwords p
    WHERE p.role_name = application_role COLLATE tsql.ci
      AND p.login = session_user::text COLLATE tsql.ci;
    IF stored IS NULL THEN
        RETURN 0;
    END IF;
    IF NOT tsql.application_role_password_matches(login_password, stored) THEN
        RETURN 1;
    END IF;
    IF tsql.application_role_hash_is_weak(stored) THEN
        UPDATE tsql.role_login_passwords p
        SET password_hash = tsql.application_role_hash(login_password)
        WHERE p.role_name = application_role COLLATE tsql.ci
          AND p.login = session_user::text COLLATE tsql.ci;
    END IF;
    found := tsql.application_role_name(application_role);
    IF found IS NOT NULL THEN
        INSERT INTO tsql.role_login_tickets (role_name, login, expires)
        VALUES (found, session_user, clock_timestamp() + interval '1 minute')
        ON CONFLICT (role_name, login) DO UPDATE SET expires = EXCLUDED.expires;
    END IF;
    RETURN 2;
END $$;
REVOKE ALL ON FUNCTION tsql.check_role_login_password(text, text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION tsql.check_role_login_password(text, text) TO PUBLIC;

-- The function of an earlier version that let every login into a role the repository had
-- not registered.
DROP FUNCTION IF EXISTS tsql.application_role_login_allowed(name);

-- Whether the session's login may enter the role whose password it gave; raises when not.
-- A role that is not privileged is entered with its password alone, as on SQL Server,
-- unless the repository registers it as privileged: such a role was not made as one, and
-- nobody enters it. A privileged role needs, where the database holds the repository, its
-- registration in [xPriviledgedRoles] and the login's row in [xLogins_Roles]; always the
-- login's row in role_login_passwords; and either the login's ticket, which this takes, or
-- a connected session of the same login that is in the role already. The repository's rows
-- can only close a role: what opens it is the layer's alone.
CREATE OR REPLACE FUNCTION tsql.admit_application_role_login(entered name) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, tsql, pg_temp AS $$
DECLARE
    repository boolean := to_regclass('dbo.xpriviledgedroles') IS NOT NULL;
    registered boolean := false;
    listed boolean := true;
    ticketed integer;
    started timestamptz := tsql.application_role_session_start(pg_backend_pid());
BEGIN
    IF repository THEN
        EXECUTE 'SELECT EXISTS (SELECT 1 FROM dbo.xpriviledgedroles '
                'WHERE rolename::text = $1 COLLATE tsql.ci)'
            INTO registered USING entered::text;
    END IF;
    IF NOT (SELECT a.privileged FROM tsql.application_roles a WHERE a.role_name = entered) THEN
        IF registered THEN
            RAISE EXCEPTION 'The role "%" is registered as a privileged role but was not made '
                            'as one; nobody may enter it.', entered
                USING ERRCODE = '42501';
        END IF;
        RETURN;
    END IF;
    IF repository AND NOT registered THEN
        RAISE EXCEPTION 'The privileged role "%" is not registered in the repository; nobody '
                        'may enter it.', entered
            USING ERRCODE = '42501';
    END IF;
    IF to_regclass('dbo.xlogins_roles') IS NOT NULL THEN
        EXECUTE 'SELECT EXISTS (SELECT 1 FROM dbo.xlogins_roles '
                'WHERE rolename::text = $1 COLLATE tsql.ci AND login::text = $2 COLLATE tsql.ci)'
            INTO listed USING entered::text, session_user::text;
    END IF;
    IF NOT listed OR NOT EXISTS (SELECT 1 FROM tsql.role_login_passwords p
                                 WHERE p.role_name = entered::text COLLATE tsql.ci
                                   AND p.login = session_user::text COLLATE tsql.ci) THEN
        RAISE EXCEPTION 'The login "%" is not allowed into the privileged role "%".',
                        session_user, entered
            USING ERRCODE = '42501';
    END IF;
    DELETE FROM tsql.role_login_tickets t WHERE t.expires <= clock_timestamp();
    DELETE FROM tsql.role_login_sessions s
    WHERE NOT coalesce(s.session_start = tsql.application_role_session_start(s.session_id),
                       false);
    DELETE FROM tsql.role_login_tickets t WHERE t.role_name = entered AND t.login = session_user;
    GET DIAGNOSTICS ticketed = ROW_COUNT;
    IF ticketed = 0 AND NOT EXISTS (SELECT 1 FROM tsql.role_login_sessions s
                                    WHERE s.role_name = entered AND s.login = session_user) THEN
        IF started IS NULL THEN
            RAISE EXCEPTION 'The login "%" has not given its own password for the privileged '
                            'role "%".', session_user, entered
                USING ERRCODE = '42501',
                      HINT = 'The schema''s owner cannot see the server''s sessions, so a '
                             'role is handed to no second session; it needs '
                             'pg_read_all_stats.';
        END IF;
        RAISE EXCEPTION 'The login "%" has not given its own password for the privileged '
                        'role "%".', session_user, entered
            USING ERRCODE = '42501';
    END IF;
    IF started IS NOT NULL THEN
        INSERT INTO tsql.role_login_sessions (role_name, login, session_id, session_start)
        VALUES (entered, session_user, pg_backend_pid(), started)
        ON CONFLICT (role_name, session_id)
            DO UPDATE SET login = EXCLUDED.login, session_start = EXCLUDED.session_start;
    END IF;
END $$;
REVOKE ALL ON FUNCTION tsql.admit_application_role_login(name) FROM PUBLIC;

-- Activation, step 1: the password is checked and the role granted to the session's login.
-- Returns the role's name as the server spells it, for SET ROLE.
CREATE OR REPLACE FUNCTION tsql.grant_application_role(application_role text,
                                                       role_password text)
RETURNS text LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, tsql, pg_temp
AS $$
DECLARE
    found name;
    stored text;
BEGIN
    found := tsql.application_role_name(application_role);
    SELECT a.password_hash INTO stored FROM tsql.application_roles a WHERE a.role_name = found;
    IF found IS NULL OR NOT tsql.application_role_password_matches(role_password, stored) THEN
        RAISE EXCEPTION 'The application role "%" cannot be activated: the name or the '
                        'password is wrong.', application_role
            USING ERRCODE = '28P01';
    END IF;
    PERFORM tsql.admit_application_role_login(found);
    IF tsql.application_role_hash_is_weak(stored) THEN
        UPDATE tsql.application_roles SET password_hash = tsql.application_role_hash(role_password)
        WHERE role_name = found;
    END IF;
    EXECUTE format('GRANT %I TO %I', found, session_user);
    INSERT INTO tsql.application_role_grants (role_name, member) VALUES (found, session_user);
    RETURN found;
END $$;

-- Activation, step 3: the grant of step 1 is taken back; the session keeps the role it set.
CREATE OR REPLACE FUNCTION tsql.revoke_application_role(application_role text)
RETURNS void LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, tsql, pg_temp
AS $$
DECLARE
    found name := tsql.application_role_name(application_role);
BEGIN
    IF found IS NOT NULL AND EXISTS (
            SELECT 1 FROM pg_auth_members m
            JOIN pg_roles r ON r.oid = m.roleid
            JOIN pg_roles u ON u.oid = m.member
            WHERE r.rolname = found AND u.rolname = session_user) THEN
        EXECUTE format('REVOKE %I FROM %I', found, session_user);
    END IF;
    DELETE FROM tsql.application_role_grants g
    WHERE g.role_name = found AND g.member = session_user;
END $$;

GRANT EXECUTE ON FUNCTION tsql.grant_application_role(text, text),
    tsql.revoke_application_role(text) TO PUBLIC;

-- Creating and dropping application roles and changing their passwords: for the schema's
-- owner, who may grant these functions to the administrators of the permissions.
CREATE OR REPLACE FUNCTION tsql.create_application_role(application_role text,
                                                        role_password text)
RETURNS void LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, tsql, pg_temp
AS $$
BEGIN
    IF coalesce(application_role, '') = '' THEN
        RAISE EXCEPTION 'An application role needs a name.' USING ERRCODE = '22023';
    END IF;
    IF coalesce(role_password, '') = '' THEN
        RAISE EXCEPTION 'The application role "%" needs a password.', application_role
            USING ERRCODE = '22023';
    END IF;
    IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname::text = application_role COLLATE tsql.ci)
    THEN
        RAISE EXCEPTION 'A role named "%" exists already.', application_role
            USING ERRCODE = '42710';
    END IF;
    EXECUTE format('CREATE ROLE %I NOLOGIN', application_role);
    INSERT INTO tsql.application_roles (role_name, password_hash)
    VALUES (application_role, tsql.application_role_hash(role_password));
END $$;

CREATE OR REPLACE FUNCTION tsql.set_application_role_password(application_role text,
                                                              role_password text)
RETURNS void LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, tsql, pg_temp
AS $$
BEGIN
    IF coalesce(role_password, '') = '' THEN
        RAISE EXCEPTION 'The application role "%" needs a password.', application_role
            USING ERRCODE = '22023';
    END IF;
    UPDATE tsql.application_roles SET password_hash = tsql.application_role_hash(role_password)
    WHERE role_name = tsql.application_role_name(application_role);
    IF NOT FOUND THEN
        RAISE EXCEPTION 'There is no application role "%".', application_role
            USING ERRCODE = '42704';
    END IF;
END $$;

-- Makes the schema's owner a member of the role unless it is one (a superuser is one of
-- every role); true when it granted the membership. Dropping what the role owns, or making
-- a schema for it, needs the role's privileges, which a non-superuser owner with CREATEROLE
-- grants itself.
CREATE OR REPLACE FUNCTION tsql.join_application_role(application_role name)
RETURNS boolean LANGUAGE plpgsql SET search_path = pg_catalog, tsql, pg_temp AS $$
BEGIN
    IF pg_has_role(current_user, application_role, 'MEMBER') THEN
        RETURN false;
    END IF;
    EXECUTE format('GRANT %I TO %I', application_role, current_user);
    RETURN true;
END $$;
REVOKE ALL ON FUNCTION tsql.join_application_role(name) FROM PUBLIC;

-- Its rights in this database go with it, and so do its logins' passwords, tickets and
-- sessions; a role that still owns objects is kept, as SQL Server keeps an application role
-- that owns securables.
CREATE OR REPLACE FUNCTION tsql.drop_application_role(application_role text)
RETURNS void LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, tsql, pg_temp
AS $$
DECLARE
    found name := tsql.application_role_name(application_role);
BEGIN
    IF found IS NULL THEN
        RAISE EXCEPTION 'There is no application role "%".', application_role
            USING ERRCODE = '42704';
    END IF;
    IF EXISTS (SELECT 1 FROM pg_shdepend d JOIN pg_database db ON db.oid = d.dbid
               JOIN pg_roles r ON r.oid = d.refobjid
               WHERE db.datname = current_database() AND r.rolname = found
                 AND d.deptype = 'o') THEN
        RAISE EXCEPTION 'The application role "%" owns objects of the database and cannot be '
                        'dropped.', found
            USING ERRCODE = '2BP01';
    END IF;
    PERFORM tsql.join_application_role(found);
    EXECUTE format('DROP OWNED BY %I', found);
    DELETE FROM tsql.application_roles WHERE role_name = found;
    DELETE FROM tsql.role_login_passwords p WHERE p.role_name = found::text COLLATE tsql.ci;
    DELETE FROM tsql.role_login_tickets t WHERE t.role_name = found;
    DELETE FROM tsql.role_login_sessions s WHERE s.role_name = found;
    EXECUTE format('DROP ROLE %I', found);
END $$;

-- A privileged role of the permissions: an application role marked privileged, with a
-- schema of its name that it owns. Role, mark and schema come together or not at all, and
-- the caller registers the role in the same transaction. For the schema's owner, who grants
-- it (with drop_privileged_role and set_role_login_password) to the administrators of the
-- permissions; the owner needs CREATE on the database.
CREATE OR REPLACE FUNCTION tsql.create_privileged_role(application_role text,
                                                       role_password text)
RETURNS void LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, tsql, pg_temp
AS $$
DECLARE
    joined boolean;
BEGIN
    PERFORM tsql.create_application_role(application_role, role_password);
    UPDATE tsql.application_roles SET privileged = true WHERE role_name = application_role;
    joined := tsql.join_application_role(application_role);
    EXECUTE format('CREATE SCHEMA %I AUTHORIZATION %I', application_role, application_role);
    IF joined THEN
        EXECUTE format('REVOKE %I FROM %I', application_role, current_user);
    END IF;
END $$;

-- Drops an application role with the schema of its name that it owns. A schema that still
-- holds anything is refused by the server, and then the role, its mark and its logins stay.
CREATE OR REPLACE FUNCTION tsql.drop_privileged_role(application_role text)
RETURNS void LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, tsql, pg_temp
AS $$
DECLARE
    found name := tsql.application_role_name(application_role);
BEGIN
    IF EXISTS (SELECT 1 FROM pg_namespace n JOIN pg_roles r ON r.oid = n.nspowner
               WHERE n.nspname = found AND r.rolname = found) THEN
        PERFORM tsql.join_application_role(found);
        EXECUTE format('DROP SCHEMA %I', found);
    END IF;
    PERFORM tsql.drop_application_role(application_role);
END $$;

REVOKE ALL ON FUNCTION tsql.create_application_role(text, text),
    tsql.set_application_role_password(text, text), tsql.drop_application_role(text),
    tsql.create_privileged_role(text, text), tsql.drop_privileged_role(text)
    FROM PUBLIC;
